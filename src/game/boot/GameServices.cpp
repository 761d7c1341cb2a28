#include "game/boot/GameServices.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "services/WebOpener.h"

namespace game {

GameServices& Services() {
    // A scene without services (or none running) has none; writes to this one are thrown away.
    static GameServices none;
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) {
        none = {};
        return none;
    }
    return scene->Local<GameServices>();
}

void OpenWebAddress(const std::string& address) {
    if (!svc::IsWebAddress(address)) {
        eng::log::Error("not opened, not an http or https address: \"" + address + "\"");
        return;
    }
    svc::WebOpener* opener = Services().web;
    if (!opener) {
        eng::log::Info("no browser in this run; would open " + address);
        return;
    }
    if (!opener->Open(address)) eng::log::Error("the browser could not be started for " + address);
}

}  // namespace game
