// Feeds arbitrary bytes to the screen layout reader and draws what it accepts, fitted to the tallest screen, into
// a backend that only counts: a layout within the limits asks a frame for a bounded number of pictures and
// characters (a few a widget, a tiled one at most kMaxTilesDrawn), so a count past that bound is a broken promise,
// as is a crash, a hang or a sanitizer report.
#include <cstdlib>

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

namespace {

// Counts what a frame asks of drawing, drawing nothing.
class CountingBackend : public eng::RenderBackend {
public:
    long long calls = 0, characters = 0;
    void BeginFrame(eng::Color) override {}
    void EndFrame() override {}
    void FillPolygon(const std::vector<eng::Vec2>&, eng::Color) override { ++calls; }
    void FillCircle(eng::Vec2, float, eng::Color) override { ++calls; }
    void Image(const std::string&, const eng::ImageDraw&) override { ++calls; }
    void Text(const std::string& text, eng::Vec2, float, eng::Color, int) override {
        ++calls;
        characters += static_cast<long long>(text.size());
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const eng::UITheme shipped = eng::UITheme::Load(BARKWELL_DATA_DIR "/ui/theme.json");
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Scene scene;
    eng::GameObject* screen = scene.CreateObject("Screen");
    try {
        // Buttons bind their controllers' operations, which no controller offers here: they are left unbound.
        nlohmann::json layout = eng::ParseJsonText(text, "Screen.json");
        std::vector<nlohmann::json*> nodes{&layout};
        while (!nodes.empty()) {
            nlohmann::json* n = nodes.back();
            nodes.pop_back();
            if (!n->is_object()) continue;
            n->erase("onTap");
            if (auto c = n->find("children"); c != n->end() && c->is_array())
                for (auto& child : *c) nodes.push_back(&child);
        }
        eng::BuildLayout(*screen, layout, "Screen.json", shipped, {720, 1680});
    } catch (const eng::DataError&) {
        return 0;
    }
    long long widgets = 0;
    std::vector<eng::GameObject*> todo{screen};
    while (!todo.empty()) {
        eng::GameObject* o = todo.back();
        todo.pop_back();
        ++widgets;
        for (eng::GameObject* c : o->children()) todo.push_back(c);
    }
    CountingBackend out;
    eng::DrawScene(scene, out, {0, 0, 0, 1});
    // Each widget: a nine-slice picture or its tiles, an icon, a label, a slider's two bars, an outline's copies.
    const long long bound = widgets * (eng::kMaxTilesDrawn + 32);
    if (out.calls > bound) std::abort();
    if (out.characters > 20000 * 8) std::abort();
    return 0;
}
