#include "engine/content/ContentCheck.h"

#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"

namespace engine::content {

int Check(const std::string& root, std::ostream& out) {
    RegisterEngineComponents();
    ContentDatabase db;
    db.LoadDirectory(root);
    for (const auto& p : db.problems()) out << p.ToString() << '\n';
    const std::size_t n = db.problems().size();
    out << db.fileCount() << (db.fileCount() == 1 ? " file" : " files") << " checked, " << n
        << (n == 1 ? " problem" : " problems") << '\n';
    return static_cast<int>(n);
}

}  // namespace engine::content
