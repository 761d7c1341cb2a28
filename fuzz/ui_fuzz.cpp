// Feeds arbitrary bytes straight to the screen layout reader, without the rest of the game, so it runs many
// times faster than `layout` and `theme`: with an even first byte the rest is a layout built with the shipped
// theme, with an odd one it is a theme a small layout of every kind is built with. The built screen is fitted
// to the tallest and the widest portrait screens. A refusal is fine; a crash, a hang or a sanitizer report is
// a fault.
#include "engine/interface/layout.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

namespace {

const char* kEveryKind = R"({"name": "Screen", "children": [
  {"name": "img", "kind": "image", "color": "ink", "anchor": "top", "size": [100, 100]},
  {"name": "txt", "kind": "text", "font": "title", "text": "HELLO", "size": [300, 60], "outline": "shadow"},
  {"name": "btn", "kind": "button", "style": "green", "label": "GO", "size": [200, 90]},
  {"name": "tgl", "kind": "toggle", "style": "blue", "label": "ON", "size": [200, 90], "offColor": "night"},
  {"name": "row", "kind": "row", "spacing": 8, "fit": true, "children": [
    {"name": "a", "kind": "panel", "color": "gold", "size": [40, 40]}]},
  {"name": "grid", "kind": "grid", "columns": 2, "cellSize": [50, 50], "size": [100, 100]}]})";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool theme = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        eng::Scene scene;
        eng::GameObject* screen = scene.CreateObject("Screen");
        if (theme) {
            const eng::UITheme t = eng::UITheme::FromJson(eng::ParseJsonText(text, "theme.json"), "theme.json");
            eng::BuildLayout(*screen, nlohmann::json::parse(kEveryKind), "Screen.json", t, {720, 1280});
        } else {
            static const eng::UITheme shipped = eng::UITheme::Load(BARKWELL_DATA_DIR "/ui/theme.json");
            eng::BuildLayout(*screen, eng::ParseJsonText(text, "Screen.json"), "Screen.json", shipped, {720, 1280});
        }
        eng::FitLayout(*screen, {720, 1680});
        eng::FitLayout(*screen, {720, 960});
        scene.Frame(1.0 / 60.0);
    } catch (const eng::DataError&) {
    }
    return 0;
}
