#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/PictureUse.h"
#include "engine/content/Problem.h"
#include "engine/content/TemplateNode.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::content {

struct FieldRecipe;
struct LoadState;

// How much of the content a load reads up front.
enum class LoadMode {
    // Every file read and every field checked: problems() lists them all.
    Everything,
    // The data assets are read and their references resolved; each template and scene is read the
    // first time it is asked for, and template and scene fields are not checked beyond what
    // building them reads (a run that builds a few scenes does not pay for all of them). What is
    // found wrong while reading later goes to problems() and to the log. Such a database belongs
    // to one thread.
    OnDemand,
};

// All authored content under one root:
//   assets/**.json     data assets: {"type": "InGameData", "id": "tuning", "data": {...fields}}
//                      or a list of such objects;
//   templates/**.json  object templates, id = path below templates/ without ".json";
//   scenes/**.json     scene values: {"objects": [...], "values": {...}}.
// Loading collects every problem; what loaded cleanly stays usable either way.
class ContentDatabase {
public:
    ContentDatabase();
    ~ContentDatabase();
    ContentDatabase(const ContentDatabase&) = delete;
    ContentDatabase& operator=(const ContentDatabase&) = delete;

    // Replaces what was loaded. True when there were no problems.
    bool LoadDirectory(const std::string& root = "data", LoadMode mode = LoadMode::Everything);
    // Same, from (path relative to the root, text) pairs.
    bool LoadFromMemory(const std::map<std::string, std::string>& files,
                        LoadMode mode = LoadMode::Everything);

    // Sorted by file; within a file in document order (on demand: then in the order found).
    const std::vector<Problem>& problems() const { return problems_; }
    std::size_t fileCount() const { return fileCount_; }
    // Every picture the content names (fields marked as pictures), in file order; only a load of
    // everything collects them all.
    const std::vector<PictureUse>& pictures() const { return pictures_; }

    // The asset of type T with this id, or null.
    template <class T>
    T* Get(std::string_view id) const {
        return static_cast<T*>(FindAsset(typeid(T), id));
    }
    // Every asset of type T, in load order (by file path, then position in the file).
    template <class T>
    std::vector<T*> All() const {
        ReadOnFirstUse(typeid(T));
        std::vector<T*> out;
        if (auto it = assets_.find(typeid(T)); it != assets_.end())
            for (const auto& e : it->second.entries) out.push_back(static_cast<T*>(e.record.get()));
        return out;
    }
    void* FindAsset(std::type_index type, std::string_view id) const;
    // The id an asset was loaded under ("" for a record not owned here).
    std::string IdOf(std::type_index type, const void* record) const;
    // Where an asset was authored: its file and the pointer of its "data" ("" and "" for a record
    // not owned here), so that a rule over several assets names the place to mend.
    Problem PlaceOf(std::type_index type, const void* record) const;

    bool HasTemplate(std::string_view id) const;
    std::vector<std::string> TemplateIds() const;
    const TemplateNode* FindTemplate(std::string_view id) const;

    // Builds the template's object tree inactive, adds its components with their authored
    // fields, resolves the object references inside it, then activates the root if the
    // template says so: Awake and OnEnable see the authored fields. Null (logged) for an
    // unknown id.
    GameObject* Instantiate(std::string_view templateId, GameObject* parent = nullptr) const;
    // Same, placing the root at a world position before it wakes.
    GameObject* Instantiate(std::string_view templateId, Vec3 worldPosition,
                            GameObject* parent = nullptr) const;

    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    // The scene's authored objects as the children of one node, or null.
    const TemplateNode* FindSceneRoot(std::string_view name) const;
    // Places the objects of scenes/<name>.json into `scene`, which must be the active scene
    // (scene builders are called with it). False (logged) for an unknown scene.
    bool BuildScene(std::string_view name, Scene& scene) const;
    // A named value of a scene, or null.
    const Json* SceneValue(std::string_view scene, std::string_view name) const;
    // Reads a named scene value as V; a missing or unreadable value is logged and leaves `out`.
    template <class V>
    bool ReadSceneValue(std::string_view scene, std::string_view name, V& out) const {
        const Json* j = SceneValue(scene, name);
        ReadContext ctx;
        ctx.file = "scenes/" + std::string(scene) + ".json";
        ctx.phase = ReadPhase::Instantiate;
        ctx.db = this;
        const std::string ptr = PointerAppend("/values", name);
        if (!j) return ctx.Fail(ptr, "missing scene value");
        V value = out;
        if (!ReadValue(*j, value, ctx, ptr)) return false;
        out = std::move(value);
        return true;
    }

    // How building writes the fields of one of this database's component entries, worked out
    // when the entry is built a third time; null on its first two builds (an entry built once,
    // as most of a scene is, or twice would only pay for it).
    const FieldRecipe* RecipeFor(const ComponentEntry& entry) const;

    // The database of the game running on this thread (set by whoever loads it).
    static ContentDatabase* Current();
    static void SetCurrent(ContentDatabase* db);

private:
    struct AssetDeleter {
        void (*destroy)(void*) = nullptr;
        void operator()(void* p) const {
            if (p && destroy) destroy(p);
        }
    };
    struct AssetEntry {
        std::string id;
        std::unique_ptr<void, AssetDeleter> record;
        std::string file;
        std::string dataPointer;
    };
    struct AssetStore {
        std::vector<AssetEntry> entries;
        std::unordered_map<std::string, std::size_t> byId;
    };
    struct TemplateSource {
        std::string file;
        std::string text;  // on demand: the document until it is parsed
        std::string disk;  // on demand from a folder: the file it is read from
        const Json* doc = nullptr;
        enum class State { Unread, Reading, Done } state = State::Unread;
        bool ok = false;
        TemplateNode node;
    };
    struct SceneData {
        std::string file;
        TemplateNode root;  // its children are the scene's root objects
        const Json* values = nullptr;
        // On demand: the document until it is read, and whether it is one (a scene whose file
        // is not a JSON object is not there, as with everything loaded).
        std::string text;
        std::string disk;  // on demand from a folder: the file the text is read from
        bool read = true;
        enum class Shape { Unknown, Object, Not } shape = Shape::Object;
    };

    void Clear();
    // `later`: on demand, the templates and scenes read from disk once used (path, file).
    bool LoadFiles(std::vector<std::pair<std::string, std::string>> files, LoadMode mode,
                   std::vector<std::pair<std::string, std::string>> later);
    // On demand: a template or scene (by its path under the root) read once it is used, from
    // `text`, or from the file `disk` when that is given.
    void AddOnDemand(const std::string& path, std::string text, std::string disk);
    // The parsed document (kept here), or null with the parser's complaint reported.
    const Json* ParseDocument(const std::string& path, const std::string& text) const;
    void LoadAssetFile(const std::string& file, const Json& doc, LoadState& state) const;
    void LoadAsset(const std::string& file, const Json& j, const std::string& ptr,
                   LoadState& state) const;
    // On demand: the files of a type read on first use, read now if they were not yet.
    void ReadOnFirstUse(std::type_index type) const;
    const TemplateNode* ResolveTemplate(const std::string& id, std::string& whyNot) const;
    bool LoadScene(const std::string& name, const std::string& file, const Json& doc,
                   SceneData& scene) const;
    // On demand: the template read now if it was not yet (null when it cannot be), the scene
    // read now, and whether a scene of that name is there.
    const TemplateNode* TemplateOnDemand(std::string_view id) const;
    const SceneData* SceneOnDemand(std::string_view name) const;
    bool SceneIsThere(const std::string& name, SceneData& scene) const;
    void ReadScene(const std::string& name, SceneData& scene) const;
    // The scene's text read from disk when it was left there; false (reported) when unreadable.
    bool SceneText(SceneData& scene) const;
    // Logs what reading on demand found wrong since the last call.
    void LogLateProblems() const;
    void ValidateTree(const TemplateNode& node, std::vector<const TemplateNode*>& path,
                      const TemplateNode* sceneRoot, LoadState& state);
    void ResolvePending(LoadState& state) const;
    void Report(const std::string& file, const std::string& ptr, std::string message) const;

    // Reading on demand fills these in from the const lookups: the documents, templates and scenes
    // read late and their problems.
    mutable std::vector<std::unique_ptr<Json>> documents_;
    mutable std::map<std::type_index, AssetStore> assets_;
    // On demand: the asset files (path, text) of each type read on first use, until then.
    mutable std::map<std::type_index, std::vector<std::pair<std::string, std::string>>> deferred_;
    // While LoadFiles runs: what first uses find is the load's own to report.
    bool loading_ = false;
    mutable std::map<std::string, TemplateSource, std::less<>> templates_;
    mutable std::map<std::string, SceneData, std::less<>> scenes_;
    mutable std::vector<Problem> problems_;
    mutable std::size_t problemsLogged_ = 0;
    mutable std::vector<PictureUse> pictures_;
    // Guards the entries' recipes: a database loaded up front may be built from on any thread.
    mutable std::mutex recipesMutex_;
    std::size_t fileCount_ = 0;
    LoadMode mode_ = LoadMode::Everything;
};

}  // namespace engine::content
