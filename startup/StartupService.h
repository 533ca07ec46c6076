#pragma once

#include <string>

#include "engine/Component.h"

// A long-lived service that start-up waits for: it reports ready once it can serve the game
// (signed in and loaded, analytics able to send). The start scene names its services by this
// interface, so a service can be swapped for its platform's without start-up knowing.
class StartupService : public engine::ComponentInterface {
public:
    virtual bool InitComplete() const = 0;
    // How start-up names the service when it gives up waiting for it.
    virtual std::string ServiceName() const = 0;
};
