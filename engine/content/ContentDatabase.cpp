/*
 * Reads assets, templates and scenes from disk or memory, records problems by file and JSON
 * pointer, and builds game objects from the result. Assets are read first, then templates, then
 * scenes; references queued in a LoadState are resolved at the end. In OnDemand mode templates,
 * scenes and some asset types wait as text or a disk path until a lookup needs them. Those lookups
 * are const, yet they fill the same maps, parsed documents and problem list as the load. Clear
 * runs before each load and ends the life of nodes and records handed out earlier.
 */
#include "engine/content/ContentDatabase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldRecipe.h"
#include "engine/content/JsonText.h"
#include "engine/content/LoadState.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/TemplateReader.h"

namespace engine::content {

namespace {

// One pointer per thread: a database made current on one thread is not current on another.
thread_local ContentDatabase* currentDatabase = nullptr;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The parser's message without its exception tag, on one line.
std::string ParserMessage(const char* what) {
    std::string m = what;
    if (StartsWith(m, "[json.exception.")) {
        auto close = m.find("] ");
        if (close != std::string::npos) m = m.substr(close + 2);
    }
    // Line breaks and other control characters become spaces. The cast matters where char is
    // signed: UTF-8 bytes above 0x7F would be negative there and be replaced as well.
    for (char& c : m)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return m;
}

// The whole file in one read; false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::string& out) {
    // Opened at its end so that tellg gives the size, and in binary so that no newline translation
    // makes the byte count differ from it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(out.data(), size);
    // A short read counts as failure. An empty file succeeds with empty text, which the JSON
    // parser then rejects.
    return in.gcount() == size;
}

// The registered type read on first use that an asset file names, when the file is one asset
// whose first field is its type ("{"type": "Name", ...); null otherwise, the file then read at
// load as any other.
const AssetType* FirstUseType(std::string_view text) {
    // Peeks at the start of the text without parsing it, so a large asset file can be set aside
    // cheaply. Whatever does not match the expected opening goes to the full parser, which does
    // the reporting.
    std::size_t at = 0;
    auto skipSpace = [&] {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    };
    auto take = [&](std::string_view s) {
        skipSpace();
        // at can reach text.size() but not pass it, which keeps substr from throwing on a text
        // that ends early.
        if (text.substr(at, s.size()) != s) return false;
        at += s.size();
        return true;
    };
    if (!take("{") || !take("\"type\"") || !take(":") || !take("\"")) return nullptr;
    // A backslash before the closing quote means the name holds an escape. It is not decoded here;
    // the file is parsed now instead.
    const std::size_t end = text.find_first_of("\"\\", at);
    if (end == std::string_view::npos || text[end] != '"') return nullptr;
    const AssetType* type = AssetRegistry::Find(text.substr(at, end - at));
    return type && type->read == AssetRead::OnFirstUse ? type : nullptr;
}

// The type names of the assets a parsed asset file holds (of a list, every element's).
void TypesNamed(const Json& doc, std::vector<std::string>& out) {
    // Entries that are no object or lack a string type are passed over without a report, since
    // LoadAsset reports them when the file is loaded.
    auto one = [&](const Json& j) {
        if (!j.is_object()) return;
        if (auto t = j.find("type"); t != j.end() && t->is_string())
            out.push_back(t->get<std::string>());
    };
    if (doc.is_array()) {
        for (const Json& j : doc) one(j);
    } else {
        one(doc);
    }
}

std::string LastSegment(const std::string& id) {
    // "ui/buttons/Play" gives "Play"; an id without a slash is returned whole.
    auto slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

}  // namespace

ContentDatabase::ContentDatabase() = default;
ContentDatabase::~ContentDatabase() {
    // Keeps Current() on this thread from pointing at a destroyed database, while another database
    // that was made current stays so.
    if (currentDatabase == this) currentDatabase = nullptr;
}

ContentDatabase* ContentDatabase::Current() {
    return currentDatabase;
}
void ContentDatabase::SetCurrent(ContentDatabase* db) {
    currentDatabase = db;
}

void ContentDatabase::Clear() {
    mode_ = LoadMode::Everything;
    problemsLogged_ = 0;
    scenes_.clear();
    templates_.clear();
    assets_.clear();
    // Owns the JSON that template sources and scene values point into, so those are cleared before
    // it.
    documents_.clear();
    problems_.clear();
    pictures_.clear();
    deferred_.clear();
    fileCount_ = 0;
}

const FieldRecipe* ContentDatabase::RecipeFor(const ComponentEntry& entry) const {
    // Making the recipe costs about one reading of the layers, so an entry built twice (a
    // popup's pair of buttons, a pool of two) gains nothing from it: the third build makes it.
    static const std::shared_ptr<const FieldRecipe> secondBuild = std::make_shared<FieldRecipe>();
    std::lock_guard lock(recipesMutex_);
    const RecipeSlot& slot = entry.recipe;
    if (!slot.built) {
        slot.built = true;
        return nullptr;
    }
    if (!slot.recipe) {
        // The shared empty recipe only marks that two builds have happened. It is recognised by
        // its address, so the first call leaves built set, the second leaves this marker and the
        // third replaces it with a real recipe.
        slot.recipe = secondBuild;
        return nullptr;
    }
    if (slot.recipe == secondBuild) slot.recipe = FieldRecipe::Make(entry, *this);
    // The slot in the entry keeps ownership, so the pointer must not outlive the entry.
    return slot.recipe.get();
}

void ContentDatabase::Report(const std::string& file, const std::string& ptr,
                             std::string message) const {
    // Appends without logging. Outside a load, the method that caused the read calls
    // LogLateProblems afterwards.
    problems_.push_back({file, ptr, std::move(message)});
}

void ContentDatabase::LogLateProblems() const {
    // problemsLogged_ is the index of the first problem not yet logged. If the load ended with 3
    // problems and a scene read later adds 2, indices 3 and 4 are logged and the index becomes 5.
    // This works because problems found after the load are appended and not sorted in.
    if (mode_ != LoadMode::OnDemand) return;
    for (; problemsLogged_ < problems_.size(); ++problemsLogged_)
        Log::Warning("content: " + problems_[problemsLogged_].ToString());
}

bool ContentDatabase::LoadDirectory(const std::string& root, LoadMode mode) {
    namespace fs = std::filesystem;
    Clear();
    std::error_code ec;
    // The error_code overload makes a bad path return false instead of throwing. The file count
    // stays 0 in this case, which Check relies on to skip its rules.
    if (!fs::is_directory(root, ec)) {
        Report(root, "", "no such content directory");
        return false;
    }
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::pair<std::string, std::string>> later;  // on demand: path, file on disk
    std::vector<Problem> unreadable;
    for (const char* dir : {"assets", "templates", "scenes"}) {
        const fs::path base = fs::path(root) / dir;
        // A missing folder is not a problem: content may have, say, assets but no scenes.
        if (!fs::is_directory(base, ec)) continue;
        fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied,
                                            ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // Relative to the root and with forward slashes on every platform, because LoadFiles
            // matches prefixes such as "assets/" and cuts names out by fixed lengths.
            std::string rel = it->path().lexically_relative(root).generic_string();
            // Templates and scenes are not even opened here; the path on disk is kept and the file
            // is read at first use.
            if (mode == LoadMode::OnDemand && std::string_view(dir) != "assets") {
                later.emplace_back(std::move(rel), it->path().string());
                continue;
            }
            std::string text;
            if (!ReadWholeFile(it->path().string(), text)) {
                unreadable.push_back({rel, "", "cannot read the file"});
                continue;
            }
            files.emplace_back(std::move(rel), std::move(text));
        }
        if (ec) unreadable.push_back({dir, "", "cannot list the folder: " + ec.message()});
    }
    LoadFiles(std::move(files), mode, std::move(later));
    // Must follow LoadFiles, which assigns fileCount_ from its own lists and would overwrite this.
    // The problems are then sorted again so that these take their place by file name.
    fileCount_ += unreadable.size();
    problems_.insert(problems_.end(), unreadable.begin(), unreadable.end());
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.file < b.file; });
    // The loader's caller reports these; later ones are logged as they are found.
    problemsLogged_ = problems_.size();
    return problems_.empty();
}

bool ContentDatabase::LoadFromMemory(const std::map<std::string, std::string>& files,
                                     LoadMode mode) {
    Clear();
    // The map's entries are copied into a vector, since LoadFiles moves the texts out of its
    // argument.
    const bool ok = LoadFiles({files.begin(), files.end()}, mode, {});
    problemsLogged_ = problems_.size();
    return ok;
}

bool ContentDatabase::LoadFiles(std::vector<std::pair<std::string, std::string>> files,
                                LoadMode mode,
                                std::vector<std::pair<std::string, std::string>> later) {
    // Sorting makes the result independent of the order in which the disk lists files. It also
    // decides duplicates: of two assets with one type and id, the one in the first file by path is
    // kept.
    std::sort(files.begin(), files.end());
    mode_ = mode;
    // While this is set, ReadOnFirstUse leaves its problems unlogged, because the caller of the
    // load receives them.
    loading_ = true;
    fileCount_ = files.size() + later.size();
    for (auto& [path, disk] : later) AddOnDemand(path, {}, std::move(disk));
    LoadState state;
    std::vector<std::pair<std::string, const Json*>> assetDocs;
    std::vector<std::pair<std::string, const Json*>> sceneDocs;
    struct FirstUse {
        std::string path;
        std::string text;
        const AssetType* type;
    };
    std::vector<FirstUse> firstUse;
    for (auto& [path, text] : files) {
        const bool known = StartsWith(path, "assets/") || StartsWith(path, "templates/") ||
                           StartsWith(path, "scenes/");
        if (!known || !EndsWith(path, ".json")) {
            Report(path, "", "not a .json file under assets/, templates/ or scenes/");
            continue;
        }
        // Reached for files from memory, which have no path on disk: their text is kept until
        // first use.
        if (mode == LoadMode::OnDemand && !StartsWith(path, "assets/")) {
            AddOnDemand(path, std::move(text), {});
            continue;
        }
        // Only a file that opens with the type of a single asset can be put off. A list or another
        // key order is parsed now.
        if (mode == LoadMode::OnDemand)
            if (const AssetType* type = FirstUseType(text)) {
                firstUse.push_back({path, std::move(text), type});
                continue;
            }
        const Json* raw = ParseDocument(path, text);
        if (!raw) continue;
        // Drops the 5 characters of ".json". Taking off the 10 of "templates/" as well turns
        // "templates/ui/Button.json" into the id "ui/Button".
        std::string stem = path.substr(0, path.size() - 5);
        if (StartsWith(path, "assets/")) {
            assetDocs.emplace_back(path, raw);
        } else if (StartsWith(path, "templates/")) {
            TemplateSource src;
            src.file = path;
            src.doc = raw;
            templates_.emplace(stem.substr(10), std::move(src));
        } else {
            sceneDocs.emplace_back(path, raw);
        }
    }

    if (!firstUse.empty()) {
        // A type that files read now hold too is read now: its records stay in file order.
        std::vector<std::string> readNow;
        // Suppose a list in a.json holds a record of a first-use type and b.json is a single
        // record of that type. Deferring b.json would leave the type half loaded, so b.json is
        // parsed now too.
        for (const auto& [file, doc] : assetDocs) TypesNamed(*doc, readNow);
        bool added = false;
        for (FirstUse& f : firstUse) {
            if (std::find(readNow.begin(), readNow.end(), f.type->name) == readNow.end()) {
                // Keyed by C++ type, so that the first lookup of the type can read its files
                // together, still in path order.
                deferred_[f.type->type].emplace_back(std::move(f.path), std::move(f.text));
            } else if (const Json* raw = ParseDocument(f.path, f.text)) {
                assetDocs.emplace_back(f.path, raw);
                added = true;
            }
        }
        // The late additions were appended at the end; this puts them back among the others by
        // path before records are stored.
        if (added)
            std::stable_sort(assetDocs.begin(), assetDocs.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Assets come before templates, and templates before scenes, because LoadScene expects
    // finished templates in this mode.
    for (const auto& [file, doc] : assetDocs) LoadAssetFile(file, *doc, state);
    if (mode == LoadMode::Everything) {
        for (auto& [id, src] : templates_) {
            // The reason is dropped here: the ids come from the map itself, so a failure has
            // already been reported under the template's own file.
            std::string whyNot;
            ResolveTemplate(id, whyNot);
        }
        for (const auto& [file, doc] : sceneDocs) {
            // "scenes/" is 7 characters and ".json" 5, together 12. "scenes/town/Inn.json" has 20,
            // so 8 are kept: "town/Inn".
            const std::string name = file.substr(7, file.size() - 12);
            SceneData scene;
            if (LoadScene(name, file, *doc, scene)) scenes_[name] = std::move(scene);
        }
        // Validation waits until the templates and scenes are in their maps, so the node addresses
        // it hands to the checks are the final ones.
        std::vector<const TemplateNode*> path;
        for (const auto& [id, src] : templates_)
            if (src.ok) ValidateTree(src.node, path, nullptr, state);
        for (const auto& [name, scene] : scenes_) {
            // The path restarts with the scene's root node, so an object at the top of the scene
            // has it as its ancestor.
            path.assign(1, &scene.root);
            for (const auto& object : scene.root.children)
                ValidateTree(object, path, &scene.root, state);
        }
    }
    // Comes last because both asset loading and tree validation receive state and may queue
    // references in it.
    ResolvePending(state);
    pictures_ = std::move(state.pictures);
    std::stable_sort(pictures_.begin(), pictures_.end(),
                     [](const PictureUse& a, const PictureUse& b) { return a.file < b.file; });
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.file < b.file; });
    loading_ = false;
    return problems_.empty();
}

const Json* ContentDatabase::ParseDocument(const std::string& path, const std::string& text) const {
    auto doc = std::make_unique<Json>();
    try {
        *doc = ParseJsonText(text);
    } catch (const Json::exception& e) {
        Report(path, "", "malformed JSON: " + ParserMessage(e.what()));
        return nullptr;
    }
    const Json* raw = doc.get();
    // Each document is its own heap object, so raw stays valid when the vector grows or the
    // unique_ptr moves.
    documents_.push_back(std::move(doc));
    return raw;
}

void ContentDatabase::ReadOnFirstUse(std::type_index type) const {
    if (deferred_.empty()) return;
    auto it = deferred_.find(type);
    if (it == deferred_.end()) return;
    const std::vector<std::pair<std::string, std::string>> files = std::move(it->second);
    // Removed before reading, because resolving references calls FindAsset, which comes back here.
    // A record that refers to its own type then finds nothing deferred and the recursion ends.
    deferred_.erase(it);
    LoadState state;
    for (const auto& [path, text] : files)
        if (const Json* doc = ParseDocument(path, text)) LoadAssetFile(path, *doc, state);
    // The records of this type are stored by now. If they refer to a second deferred type whose
    // records refer back to this one, the nested read finds them.
    ResolvePending(state);
    if (!state.pictures.empty()) {
        pictures_.insert(pictures_.end(), state.pictures.begin(), state.pictures.end());
        std::stable_sort(pictures_.begin(), pictures_.end(),
                         [](const PictureUse& a, const PictureUse& b) { return a.file < b.file; });
    }
    if (!loading_) LogLateProblems();
}

// Registers a template or scene without parsing it. The caller passes either text or disk and
// leaves the other empty; any path not under templates/ is taken as a scene.
void ContentDatabase::AddOnDemand(const std::string& path, std::string text, std::string disk) {
    if (StartsWith(path, "templates/")) {
        TemplateSource src;
        src.file = path;
        src.text = std::move(text);
        src.disk = std::move(disk);
        // 15 is "templates/" plus ".json", so the id is the same as the one an immediate load
        // gives.
        templates_.emplace(path.substr(10, path.size() - 15), std::move(src));
        return;
    }
    SceneData scene;
    scene.file = path;
    scene.text = std::move(text);
    scene.disk = std::move(disk);
    scene.read = false;
    // Unknown until SceneIsThere or ReadScene settles whether the file holds a JSON object.
    scene.shape = SceneData::Shape::Unknown;
    scenes_.emplace(path.substr(7, path.size() - 12), std::move(scene));
}

void ContentDatabase::LoadAssetFile(const std::string& file, const Json& doc,
                                    LoadState& state) const {
    if (doc.is_array()) {
        // The index starts the pointer, so a problem in the second record of a list is reported
        // under "/1".
        for (std::size_t i = 0; i < doc.size(); ++i)
            LoadAsset(file, doc[i], PointerAppend("", i), state);
    } else if (doc.is_object()) {
        LoadAsset(file, doc, "", state);
    } else {
        Report(file, "", "expected an asset object or a list of assets");
    }
}

void ContentDatabase::LoadAsset(const std::string& file, const Json& j, const std::string& ptr,
                                LoadState& state) const {
    if (!j.is_object()) {
        Report(file, ptr, "expected an object");
        return;
    }
    // Unknown fields are reported but do not stop the asset from loading. Type and id are then
    // checked separately, so one pass can report faults in both.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "id" && it.key() != "data")
            Report(file, PointerAppend(ptr, it.key()), "unknown field '" + it.key() + "'");

    const AssetType* type = nullptr;
    auto t = j.find("type");
    if (t == j.end()) {
        Report(file, ptr, "missing required field 'type'");
    } else if (!t->is_string()) {
        Report(file, PointerAppend(ptr, "type"), "expected a string");
    } else if (!(type = AssetRegistry::Find(t->get_ref<const std::string&>()))) {
        Report(file, PointerAppend(ptr, "type"),
               "unknown asset type '" + t->get<std::string>() + "'");
    }
    std::string id;
    auto i = j.find("id");
    if (i == j.end()) {
        Report(file, ptr, "missing required field 'id'");
    } else if (!i->is_string() || i->get_ref<const std::string&>().empty()) {
        Report(file, PointerAppend(ptr, "id"), "expected a non-empty string");
    } else {
        id = i->get<std::string>();
    }
    // Without a type there is nothing to read the data with. Without an id the data is still read,
    // so its problems show up in the same run.
    if (!type) return;

    // Missing data is read as an empty object, and its problems are placed on the asset entry, as
    // there is no "data" to point at.
    static const Json EMPTY = Json::object();
    auto d = j.find("data");
    const Json& data = d == j.end() ? EMPTY : *d;
    const std::string dataPtr = d == j.end() ? ptr : PointerAppend(ptr, "data");

    AssetStore& store = assets_[type->type];
    const bool duplicate = !id.empty() && store.byId.count(id) > 0;
    // The record is held as void, so the deleter carries the type's own destroy function. A record
    // that is not kept is freed through it on return.
    std::unique_ptr<void, AssetDeleter> record(type->create(), AssetDeleter{type->destroy});
    ReadContext ctx;
    ctx.problems = &problems_;
    ctx.file = file;
    // A record that is not kept must not be the target of references resolved later.
    ctx.phase = (duplicate || id.empty()) ? ReadPhase::Validate : ReadPhase::Load;
    ctx.load = &state;
    type->apply(record.get(), data, ctx, dataPtr);
    // Tested after apply, so problems in the duplicate's data are reported as well. The record
    // stored first stays.
    if (duplicate) {
        Report(file, PointerAppend(ptr, "id"), "duplicate " + type->name + " id '" + id + "'");
        return;
    }
    if (id.empty()) return;
    // The size before the push is the index the new entry gets. byId stores indices, which stay
    // right when entries reallocates; the records themselves do not move.
    store.byId.emplace(id, store.entries.size());
    store.entries.push_back({id, std::move(record), file, dataPtr});
}

const TemplateNode* ContentDatabase::ResolveTemplate(const std::string& id,
                                                     std::string& whyNot) const {
    auto it = templates_.find(id);
    if (it == templates_.end()) {
        whyNot = "dangling reference 'templates/" + id + "'";
        return nullptr;
    }
    TemplateSource& src = it->second;
    // Finding a template still in Reading means its references lead back to it: A based on B based
    // on A reaches A again here. Without this test the recursion would not end.
    if (src.state == TemplateSource::State::Reading) {
        whyNot = "template 'templates/" + id + "' is based on itself";
        return nullptr;
    }
    // Done is final for failures too, so a broken template is read and reported once, and later
    // callers get just the reason.
    if (src.state == TemplateSource::State::Done) {
        if (!src.ok) whyNot = "template 'templates/" + id + "' could not be read";
        return src.ok ? &src.node : nullptr;
    }
    // In Everything mode the document is already parsed. On demand the text is in memory or is
    // read from disk now.
    if (!src.doc) {
        if (!src.disk.empty() && !ReadWholeFile(src.disk, src.text)) {
            Report(src.file, "", "cannot read the file");
            src.state = TemplateSource::State::Done;
            whyNot = "template 'templates/" + id + "' could not be read";
            return nullptr;
        }
        auto parsed = std::make_unique<Json>();
        try {
            *parsed = ParseJsonText(src.text);
        } catch (const Json::exception& e) {
            Report(src.file, "", "malformed JSON: " + ParserMessage(e.what()));
            src.state = TemplateSource::State::Done;
            whyNot = "template 'templates/" + id + "' could not be read";
            return nullptr;
        }
        // The swap gives the buffer back, which clear() need not do. The parsed document replaces
        // the text from here on.
        std::string().swap(src.text);
        src.doc = parsed.get();
        documents_.push_back(std::move(parsed));
    }
    // Must be set before the reader runs, since the reader calls this method again for a base.
    src.state = TemplateSource::State::Reading;
    const Json& doc = *src.doc;
    if (!doc.is_object()) {
        Report(src.file, "", "expected an object");
        src.state = TemplateSource::State::Done;
        whyNot = "template 'templates/" + id + "' could not be read";
        return nullptr;
    }
    TemplateReader reader(
        problems_, src.file, RefScope::Template,
        [this](const std::string& base, std::string& why) { return ResolveTemplate(base, why); });
    TemplateNode node;
    // The base goes into the node first and the template's own content is read over it. A base
    // that cannot be used does not fail the template: the rest is still read and ok is set.
    if (auto b = doc.find("base"); b != doc.end()) reader.StartFrom(*b, "/base", node);
    // Set after the base, so the default name comes from this template's id and not from the
    // base's.
    node.props.name = LastSegment(id);
    reader.ReadNode(doc, "", node, 0, "base");
    // Built aside and stored when finished. The map does not move its elements, so the returned
    // pointer holds until Clear.
    src.node = std::move(node);
    src.ok = true;
    src.state = TemplateSource::State::Done;
    return &src.node;
}

bool ContentDatabase::LoadScene(const std::string& name, const std::string& file, const Json& doc,
                                SceneData& scene) const {
    // The one case that rejects the scene. Later faults are reported and the usable part of the
    // scene is kept.
    if (!doc.is_object()) {
        Report(file, "", "expected an object");
        return false;
    }
    scene.file = file;
    scene.root.props.name = name;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "values")
            Report(file, PointerAppend("", it.key()), "unknown field '" + it.key() + "'");
    TemplateReader reader(problems_, file, RefScope::Scene,
                          [this](const std::string& id, std::string& why) -> const TemplateNode* {
                              // On demand the template may still be unread, so it is resolved now,
                              // along with its bases.
                              if (mode_ == LoadMode::OnDemand) return ResolveTemplate(id, why);
                              // Every template is read by now.
                              auto it = templates_.find(id);
                              if (it == templates_.end() || !it->second.ok) {
                                  why = "dangling reference 'templates/" + id + "'";
                                  return nullptr;
                              }
                              return &it->second.node;
                          });
    if (auto objects = doc.find("objects"); objects != doc.end()) {
        if (!objects->is_array()) {
            Report(file, "/objects", "expected an array");
        } else {
            for (std::size_t i = 0; i < objects->size(); ++i) {
                const Json& entry = (*objects)[i];
                const std::string at = PointerAppend("/objects", i);
                TemplateNode node;
                // An entry whose template cannot be used is left out of the scene altogether. One
                // without a template, or one that is no object, goes straight to ReadNode.
                if (entry.is_object())
                    if (auto t = entry.find("template"); t != entry.end())
                        if (!reader.StartFrom(*t, PointerAppend(at, "template"), node)) continue;
                reader.ReadNode(entry, at, node, 1, "template");
                scene.root.children.push_back(std::move(node));
            }
        }
    }
    if (auto values = doc.find("values"); values != doc.end()) {
        if (values->is_object()) {
            // Points into doc, so the document must outlive the scene; documents_ holds it.
            scene.values = &*values;
        } else {
            Report(file, "/values", "expected an object");
        }
    }
    return true;
}

bool ContentDatabase::SceneText(SceneData& scene) const {
    if (scene.disk.empty()) return true;
    std::string disk;
    // Taking the path out means the disk is tried once; a later call finds the text already in
    // scene.text. On failure both callers mark the scene as read, so the empty text is not parsed.
    disk.swap(scene.disk);
    if (ReadWholeFile(disk, scene.text)) return true;
    Report(scene.file, "", "cannot read the file");
    return false;
}

void ContentDatabase::ReadScene(const std::string& name, SceneData& scene) const {
    // Set before the attempt, so a scene that fails stays settled as no scene and is not read and
    // reported again on the next lookup.
    scene.read = true;
    scene.shape = SceneData::Shape::Not;
    auto doc = std::make_unique<Json>();
    bool parsed = SceneText(scene);
    if (parsed) {
        try {
            *doc = ParseJsonText(scene.text);
        } catch (const Json::exception& e) {
            Report(scene.file, "", "malformed JSON: " + ParserMessage(e.what()));
            parsed = false;
        }
    }
    std::string().swap(scene.text);
    if (parsed) {
        // The reference stays valid after the move below, since only the owning pointer changes
        // hands.
        const Json& read = *doc;
        documents_.push_back(std::move(doc));
        if (LoadScene(name, scene.file, read, scene)) scene.shape = SceneData::Shape::Object;
    }
    LogLateProblems();
}

bool ContentDatabase::SceneIsThere(const std::string& name, SceneData& scene) const {
    if (scene.shape == SceneData::Shape::Unknown) {
        // Whether it is there without reading its objects: a JSON text is an object when it
        // parses and starts with a brace.
        if (!SceneText(scene)) {
            scene.read = true;
            scene.shape = SceneData::Shape::Not;
            LogLateProblems();
            return false;
        }
        // Skips the four characters JSON allows as whitespace. Empty text gives npos and goes on
        // to ReadScene.
        const std::size_t at = scene.text.find_first_not_of(" \t\n\r");
        // The quick check settles plain text without nlohmann's slower lexer.
        if (at != std::string::npos && scene.text[at] == '{' &&
            (IsPlainJson(scene.text) || Json::accept(scene.text))) {
            // The text is kept and read stays false, so the objects are parsed when SceneOnDemand
            // first needs them.
            scene.shape = SceneData::Shape::Object;
        } else {
            // Malformed text or a value that is no object takes the full read, which reports what
            // is wrong.
            ReadScene(name, scene);
        }
    }
    return scene.shape == SceneData::Shape::Object;
}

const ContentDatabase::SceneData* ContentDatabase::SceneOnDemand(std::string_view name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return nullptr;
    // Tests read and not shape: SceneIsThere may have found an object without reading what is in
    // it.
    if (!it->second.read) ReadScene(it->first, it->second);
    return it->second.shape == SceneData::Shape::Object ? &it->second : nullptr;
}

const TemplateNode* ContentDatabase::TemplateOnDemand(std::string_view id) const {
    auto it = templates_.find(id);
    if (it == templates_.end()) return nullptr;
    if (it->second.state == TemplateSource::State::Unread) {
        // Not passed on, because a failure of a template that exists is reported under its own
        // file and logged just below.
        std::string whyNot;
        ResolveTemplate(it->first, whyNot);
        LogLateProblems();
    }
    return it->second.ok ? &it->second.node : nullptr;
}

void ContentDatabase::ValidateTree(const TemplateNode& node, std::vector<const TemplateNode*>& path,
                                   const TemplateNode* sceneRoot, LoadState& state) {
    // Walks depth first. path runs from the topmost node to the current one and is restored before
    // returning, so siblings see the same ancestors.
    path.push_back(&node);
    for (const auto& comp : node.components) {
        if (!comp.type) continue;
        for (const auto& layer : comp.layers) {
            if (!layer.own) continue;
            ReadContext ctx;
            ctx.problems = &problems_;
            ctx.file = *layer.file;
            ctx.phase = ReadPhase::Validate;
            ctx.scope = layer.scope;
            ctx.firstLayer = layer.first;
            ctx.load = &state;
            // A negative anchorUp counts as 0, the node itself. With path {root, panel, button}
            // and anchorUp 1 the index is 3 - 1 - 1 = 1, the panel; 3 or more stops at the root.
            const std::size_t up = static_cast<std::size_t>(std::max(layer.anchorUp, 0));
            ctx.anchorNode = up < path.size() ? path[path.size() - 1 - up] : path.front();
            ctx.sceneNode = sceneRoot;
            comp.type->check(*layer.fields, ctx, *layer.pointer);
        }
    }
    for (const auto& child : node.children) ValidateTree(child, path, sceneRoot, state);
    path.pop_back();
}

void ContentDatabase::ResolvePending(LoadState& state) const {
    for (auto& ref : state.pending) {
        if (ref.isTemplate) {
            // On demand a template is read when it is used; naming one is not a use.
            if (mode_ == LoadMode::Everything && !HasTemplate(ref.id))
                Report(ref.file, ref.pointer, "dangling reference 'templates/" + ref.id + "'");
            continue;
        }
        const AssetType* type = AssetRegistry::Find(ref.type);
        if (!type) {
            Report(ref.file, ref.pointer, "reference to an unregistered asset type");
            continue;
        }
        // May read the files of a deferred type. That nested read queues references in a LoadState
        // of its own, so the list being walked here does not change.
        void* record = FindAsset(ref.type, ref.id);
        if (!record) {
            Report(ref.file, ref.pointer,
                   "dangling reference '" + ref.id + "' (no " + type->name + " with that id)");
            continue;
        }
        // A reference with no assign function is only checked for existence.
        if (ref.assign) ref.assign(record);
    }
    state.pending.clear();
}

void* ContentDatabase::FindAsset(std::type_index type, std::string_view id) const {
    // Must come before the lookup, or the first request for a deferred type would miss its
    // records. It can also add problems.
    ReadOnFirstUse(type);
    auto it = assets_.find(type);
    if (it == assets_.end()) return nullptr;
    auto e = it->second.byId.find(std::string(id));
    return e == it->second.byId.end() ? nullptr : it->second.entries[e->second].record.get();
}

std::string ContentDatabase::IdOf(std::type_index type, const void* record) const {
    auto it = assets_.find(type);
    if (it == assets_.end()) return {};
    // Compares addresses one by one, so the cost grows with the number of records. Deferred files
    // need not be read: a record from this store belongs to files already loaded.
    for (const auto& e : it->second.entries)
        if (e.record.get() == record) return e.id;
    return {};
}

// Uses Problem to carry a file and pointer, with an empty message. An unknown record gives a
// default Problem.
Problem ContentDatabase::PlaceOf(std::type_index type, const void* record) const {
    auto it = assets_.find(type);
    if (it == assets_.end()) return {};
    for (const auto& e : it->second.entries)
        if (e.record.get() == record) return {e.file, e.dataPointer, ""};
    return {};
}

bool ContentDatabase::HasTemplate(std::string_view id) const {
    // Asking is a use: on demand this reads the template and its bases, and one that cannot be
    // read counts as missing.
    return FindTemplate(id) != nullptr;
}

const TemplateNode* ContentDatabase::FindTemplate(std::string_view id) const {
    return TemplateOnDemand(id);
}

std::vector<std::string> ContentDatabase::TemplateIds() const {
    std::vector<std::string> out;
    // On demand this reads every template not yet read. Resolving changes entries but adds none,
    // so the loop over the map stays valid.
    for (const auto& [id, src] : templates_)
        if (TemplateOnDemand(id)) out.push_back(id);
    return out;
}

const TemplateNode* ContentDatabase::FindSceneRoot(std::string_view name) const {
    const SceneData* scene = SceneOnDemand(name);
    return scene ? &scene->root : nullptr;
}

bool ContentDatabase::HasScene(std::string_view name) const {
    auto it = scenes_.find(name);
    // Settles the question without building the scene's nodes when the text is a valid object,
    // which makes this cheaper than FindSceneRoot.
    return it != scenes_.end() && SceneIsThere(it->first, it->second);
}

std::vector<std::string> ContentDatabase::SceneNames() const {
    std::vector<std::string> out;
    for (auto& [name, s] : scenes_)
        if (SceneIsThere(name, s)) out.push_back(name);
    return out;
}

const Json* ContentDatabase::SceneValue(std::string_view scene, std::string_view name) const {
    const SceneData* data = SceneOnDemand(scene);
    if (!data || !data->values) return nullptr;
    auto v = data->values->find(std::string(name));
    // A value written as JSON null still gives a pointer, to a null Json. A null pointer means
    // that the scene, its values or the name is missing.
    return v == data->values->end() ? nullptr : &*v;
}

GameObject* ContentDatabase::Instantiate(std::string_view templateId, GameObject* parent) const {
    const TemplateNode* node = FindTemplate(templateId);
    if (!node) {
        Log::Error("Unknown template '" + std::string(templateId) + "'");
        return nullptr;
    }
    // The order matters: the whole tree is built, then fields are applied, and activation comes
    // last, on objects whose fields are set.
    ObjectBuilder builder(*this);
    GameObject* root = builder.Build(*node, parent);
    builder.ApplyFields(nullptr);
    ObjectBuilder::Activate(*node, root);
    return root;
}

GameObject* ContentDatabase::Instantiate(std::string_view templateId, Vec3 worldPosition,
                                         GameObject* parent) const {
    const TemplateNode* node = FindTemplate(templateId);
    if (!node) {
        Log::Error("Unknown template '" + std::string(templateId) + "'");
        return nullptr;
    }
    ObjectBuilder builder(*this);
    GameObject* root = builder.Build(*node, parent);
    // Set before fields are applied and the object is activated, so both find it already in place.
    root->transform().SetPosition(worldPosition);
    builder.ApplyFields(nullptr);
    ObjectBuilder::Activate(*node, root);
    return root;
}

bool ContentDatabase::BuildScene(std::string_view name, Scene& scene) const {
    const SceneData* data = SceneOnDemand(name);
    if (!data) {
        Log::Error("Unknown scene '" + std::string(name) + "'");
        return false;
    }
    // The objects are built with no parent and the builder is not told the scene, so the active
    // scene has to be the one the caller means.
    if (&World::Current().activeScene() != &scene) {
        Log::Error("Scene '" + std::string(name) + "' can only be built into the active scene");
        return false;
    }
    const TemplateNode& root = data->root;
    ObjectBuilder builder(*this);
    std::vector<GameObject*> roots;
    // Every root exists before fields are applied, so an object can refer to one listed after it.
    for (const auto& object : root.children) roots.push_back(builder.Build(object, nullptr));
    builder.ApplyFields(&roots);
    // roots was filled in the order of root.children, so index i names the same object in both.
    // Activation starts once the fields of the whole scene are applied.
    for (std::size_t i = 0; i < roots.size(); ++i)
        ObjectBuilder::Activate(root.children[i], roots[i]);
    return true;
}

}  // namespace engine::content
