#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Problem.h"
#include "engine/content/TemplateNode.h"

namespace engine::content {

// Object trees nest no deeper than this in one document.
inline constexpr int MAX_NODE_DEPTH = 32;
// Trees built from templates of templates stop growing at this many objects per document.
inline constexpr int MAX_NODES_PER_DOCUMENT = 10000;

// Reads the object trees of template and scene documents into TemplateNodes, merging the trees of
// the templates they are based on.
class TemplateReader {
public:
    // The finished tree of a template, or null with the reason in `whyNot`.
    using Lookup = std::function<const TemplateNode*(const std::string& id, std::string& whyNot)>;

    TemplateReader(std::vector<Problem>& problems, std::string file, RefScope scope, Lookup lookup);

    // Reads `j` over `node`, which already holds the base template's tree when there is one.
    // `depth` is the node's distance from the document's root; `baseKey` is the member naming a
    // base template at this level, which the caller has already handled.
    void ReadNode(const Json& j, const Pointer& ptr, TemplateNode& node, int depth,
                  std::string_view baseKey);
    // Replaces `node` with a copy of the template that `id` (a JSON value at `ptr`) names. False
    // (reported) when there is no such template.
    bool StartFrom(const Json& id, const Pointer& ptr, TemplateNode& node);

private:
    void ReadComponents(const Json& list, const Pointer& ptr, TemplateNode& node, int depth);
    void ReadChildren(const Json& list, const Pointer& ptr, TemplateNode& node, int depth);
    void Fail(const Pointer& ptr, std::string message);

    std::vector<Problem>& problems_;
    std::string file_;
    std::shared_ptr<const std::string> layerFile_;  // file_, shared by the layers read here
    RefScope scope_;
    Lookup lookup_;
    // Reads the props of every node; kept so that its file name is not copied per node.
    ReadContext propsContext_;
    int nodes_ = 0;
};

}  // namespace engine::content
