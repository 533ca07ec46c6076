/*
 * Writes numbered screenshots on a key press, or one per frame while justCaptureIt is set. Update
 * raises index before it calls Capture, which takes its path from FileName, creates the folders
 * and requests the picture; the outcome is logged from a callback.
 */
#include "ui/ScreenShot.h"

#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Storage.h"
#include "engine/World.h"
#include "engine/input/Keyboard.h"
#include "ui/ScreenOnly.h"

void ScreenShot::Update() {
    if (Quarlow::UI::DropUnshownFrameCall(*this, engine::World::CALLS_UPDATE)) return;
    if (justCaptureIt) {
        ++index;
        Capture();
    }
    if (!keys_) keys_ = &world().System<engine::Keyboard>();
    const engine::Keyboard& keys = *keys_;
    if (!keys.AnyKeyDown()) return;
    if (keys.GetKeyDown(captureKey)) {
        ++index;
        Capture();
    }
    // The next picture after a reset is number 1, since index is raised before it is used.
    if (keys.GetKeyDown("P")) index = 0;
}

std::string ScreenShot::FileName(int number) const {
    const engine::Screen& screen = world().System<engine::Screen>();
    std::string dir = world().persistentDataPath();
    if (dir.empty()) dir = engine::Storage::PersistentDataPath();
    if (!folder.empty()) dir = engine::Storage::Join(dir, folder);
    // A 1080 by 1920 screen, number 3 and type "jpg" give 1080_1920_Hint_3.jpg.
    return dir + "/" + std::to_string(screen.width()) + "_" + std::to_string(screen.height()) +
           "_Hint_" + std::to_string(number) + "." + fileType;
}

void ScreenShot::Capture() {
    const std::string name = FileName(index);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    // The callback owns a copy of the name and does not touch the component, so it may run after
    // this object is gone.
    world().System<engine::Screen>().RequestCapture(
        name, [name](bool ok, const std::string& error) {
            if (ok)
                engine::Log::Info("Screenshot captured: " + name);
            else
                engine::Log::Warning("Screenshot not written: " + name + ": " + error);
        });
}
