/*
 * Works out a recipe by a trial run: the entry's layers are applied to a probe component while a
 * log records each field they read, and the log is then sorted into fields to copy and fields to
 * read again. An early return still gives a recipe, with usable left false, never null.
 */
#include "engine/content/FieldRecipe.h"

#include <algorithm>
#include <set>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/TemplateNode.h"

namespace engine::content {

std::shared_ptr<const FieldRecipe> FieldRecipe::Make(const ComponentEntry& entry,
                                                     const ContentDatabase& db) {
    auto recipe = std::make_unique<FieldRecipe>();
    const ComponentType* type = entry.type;
    if (!type || !type->readField || !type->copyField || !type->canCopyField) return recipe;
    recipe->probe = type->create();

    std::vector<Problem> problems;
    ReadContext ctx;
    ctx.problems = &problems;
    ctx.phase = ReadPhase::Instantiate;
    ctx.db = &db;
    ctx.probing = true;
    std::vector<FieldRead> log;
    ctx.fieldLog = &log;
    struct Read {
        std::size_t layer;
        FieldRead field;
    };
    std::vector<Read> reads;
    for (std::size_t i = 0; i < entry.layers.size(); ++i) {
        const FieldLayer& layer = entry.layers[i];
        ctx.file = *layer.file;
        ctx.scope = layer.scope;
        ctx.firstLayer = layer.first;
        ctx.depth = 0;
        // Emptied for each layer, so that every read copied out below can be tagged with the layer
        // it came from.
        log.clear();
        type->apply(*recipe->probe, *layer.fields, ctx, *layer.pointer);
        for (const FieldRead& f : log) reads.push_back({i, f});
    }
    // Whatever went wrong is reported where the entry is built, as building it always did.
    if (!problems.empty() || ctx.ranRule) return recipe;

    std::set<std::size_t> copies, reread;
    for (const Read& r : reads) {
        if (type->canCopyField(r.field.field)) {
            copies.insert(r.field.field);
        } else if (!r.field.value) {
            return recipe;  // a default that only reading can give
        }
        // A copyable field that names objects lands in both sets.
        if (r.field.namesObjects || !type->canCopyField(r.field.field))
            reread.insert(r.field.field);
    }
    recipe->copies.assign(copies.begin(), copies.end());
    // Walks the reads, not the set, to keep layer order: if layers 0 and 1 both write such a
    // field, copies holds it once and rereads holds it twice, layer 1 last. Reads without a value
    // are covered by the copy.
    for (const Read& r : reads)
        if (r.field.value && reread.count(r.field.field))
            recipe->rereads.push_back({r.layer, r.field.field, r.field.value, r.field.key});
    recipe->usable = true;
    return recipe;
}

}  // namespace engine::content
