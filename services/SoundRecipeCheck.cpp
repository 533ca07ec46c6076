/*
 * Checks the loaded sound content in two passes and returns the problems found, each with its file
 * and, where there is one, its place in it. The first pass validates the recipes and gathers their
 * books; the second looks up clips across all gathered books, so it has to run after the first is
 * complete.
 */
#include "services/SoundRecipeCheck.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Problem.h"
#include "services/AudioManager.h"

namespace {

// A pool channel is busy for the clip's length; the sound must not end much sooner or later.
constexpr double LENGTH_TOLERANCE = 0.01;

// "%g" drops trailing zeros, so 1.50 reads "1.5 s".
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

}  // namespace

std::vector<engine::content::Problem> CheckSoundRecipes(
    const engine::content::ContentDatabase& db) {
    using engine::content::PointerAppend;
    std::vector<engine::content::Problem> problems;
    std::vector<const engine::SoundRecipeBook*> books;
    for (const engine::SoundRecipeBook* book : db.All<engine::SoundRecipeBook>()) {
        books.push_back(book);
        const std::string file =
            "assets/" + db.IdOf(typeid(engine::SoundRecipeBook), book) + ".json";
        for (std::size_t i = 0; i < book->Recipes.size(); ++i) {
            const std::string at = PointerAppend("/data/Recipes", i);
            // Each fault gets its own problem, all at the same recipe.
            for (const std::string& fault : engine::Synth::Validate(book->Recipes[i]))
                problems.push_back(
                    {file, at, "the recipe '" + book->Recipes[i].Name + "': " + fault});
        }
    }
    // Returns early, as otherwise each clip without a file would be reported for the same single
    // cause.
    if (books.empty()) {
        problems.push_back(
            {"assets/audio/recipes.json", "", "no sound recipes (type SoundRecipeBook)"});
        return problems;
    }
    for (const SoundTable* table : db.All<SoundTable>()) {
        const std::string file = "assets/" + db.IdOf(typeid(SoundTable), table) + ".json";
        for (std::size_t i = 0; i < table->AudioDatas.size(); ++i) {
            const engine::AudioClip& clip = table->AudioDatas[i].AudioClip;
            // A clip with its own file needs no recipe, so its length is not compared either.
            if (!clip.File.empty()) continue;
            const std::string at = PointerAppend(PointerAppend("/data/AudioDatas", i), "AudioClip");
            const engine::SoundRecipe* recipe = engine::FindRecipe(books, clip.Name);
            // The length may differ either way: for a clip of 1.2 s a recipe of 1.205 s passes,
            // while 1.18 s or 1.22 s is reported.
            if (!recipe) {
                problems.push_back(
                    {file, at, "no file and no recipe for the clip '" + clip.Name + "'"});
            } else if (std::abs(recipe->Length - clip.Length) > LENGTH_TOLERANCE) {
                problems.push_back({file, at,
                                    "the recipe '" + clip.Name + "' lasts " +
                                        Seconds(recipe->Length) + ", the clip " +
                                        Seconds(clip.Length)});
            }
        }
    }
    return problems;
}
