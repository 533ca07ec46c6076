/*
 * Declares the object-level fields to their schema and gives the tree helpers: finding a direct
 * child, marking a whole subtree's layers as inherited, and splitting an object path.
 */
#include "engine/content/TemplateNode.h"

namespace engine::content {

void NodeProps::Describe(Schema<NodeProps>& s) {
    s.Field("name", &NodeProps::name).NonEmpty();
    s.Field("tag", &NodeProps::tag);
    s.Field("active", &NodeProps::active);
    s.Field("position", &NodeProps::position);
    s.Field("rotation", &NodeProps::rotation);
    s.Field("scale", &NodeProps::scale);
}

const TemplateNode* TemplateNode::Child(const std::string& name) const {
    // Siblings may share a name; the first in order wins.
    for (const auto& c : children)
        if (c.props.name == name) return &c;
    return nullptr;
}

void TemplateNode::MarkInherited() {
    for (auto& comp : components)
        for (auto& layer : comp.layers) layer.own = false;
    for (auto& c : children) c.MarkInherited();
}

std::vector<std::string> SplitObjectPath(const std::string& path) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    // Once end reaches the path's size, start becomes size + 1 and the loop ends. "a//b/" gives
    // {"a", "b"}.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string step = path.substr(start, end - start);
        if (!step.empty() && step != ".") steps.push_back(std::move(step));
        start = end + 1;
    }
    return steps;
}

}  // namespace engine::content
