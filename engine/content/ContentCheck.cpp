/*
 * Loads a content directory into a local database, runs the caller's rules on it and prints the
 * findings of both.
 */
#include "engine/content/ContentCheck.h"

#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"

namespace engine::content {

int Check(const std::string& root, std::ostream& out, const std::vector<ContentRule>& rules) {
    RegisterEngineComponents();
    ContentDatabase db;
    db.LoadDirectory(root);
    // This list is a copy: rule findings follow the load's here and do not enter the database.
    std::vector<Problem> problems = db.problems();
    // Rules need a directory that exists; a missing one is already its own problem.
    if (db.fileCount() > 0)
        for (const auto& rule : rules)
            for (auto& p : rule(db)) problems.push_back(std::move(p));
    for (const auto& p : problems) out << p.ToString() << '\n';
    const std::size_t n = problems.size();
    // Files that could not be read are counted too, because LoadDirectory adds them.
    out << db.fileCount() << (db.fileCount() == 1 ? " file" : " files") << " checked, " << n
        << (n == 1 ? " problem" : " problems") << '\n';
    return static_cast<int>(n);
}

}  // namespace engine::content
