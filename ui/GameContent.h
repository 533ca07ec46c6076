#pragma once

// Registers every authored type of the game (the engine's own and each folder's) with the content
// loader. Call it once before loading content; later calls do nothing.
void RegisterGameContent();
