#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/interface/ui.h"
#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {

// Shared looks of every screen: named colours, text styles and button styles.
//   { "colors": { "ink": [r, g, b] | "#rrggbb", ... },
//     "fonts": { "title": { "fontSize": 54, "color": "ink", "outline": [...] }, ... },
//     "buttons": { "primary": { "color": "gold", "labelColor": "ink", "fontSize": 30, "image": "...", ... }, ... } }
class UITheme {
public:
    static UITheme FromJson(const nlohmann::json& j, const std::string& source);
    static UITheme Load(const std::string& file);
    // A colour value: a theme name, "#rrggbb[aa]" or [r, g, b(, a)]; DataError naming where otherwise.
    nlohmann::json ResolveColor(const nlohmann::json& value, const std::string& where) const;
    const nlohmann::json* Font(const std::string& name) const;
    const nlohmann::json* Button(const std::string& name) const;
    // The parsed file the theme was loaded from (the same pointer for the same bytes), or nullptr.
    const std::shared_ptr<const nlohmann::json>& file() const { return file_; }

private:
    std::shared_ptr<const nlohmann::json> file_;
    nlohmann::json colors_ = nlohmann::json::object(), fonts_ = nlohmann::json::object(),
                   buttons_ = nlohmann::json::object();
};

// Where a widget sits inside its parent's rectangle: an anchor point of the parent (and the same point
// of the widget) plus an offset in pixels (y down), or stretched across the parent less margins.
// Containers place their children in a row, a column or a grid instead.
class UIAnchor : public Component {
public:
    Vec2 pivot{0.5f, 0.5f};         // 0 left/top .. 1 right/bottom
    Vec2 offset;
    Vec2 size;
    bool stretchX = false, stretchY = false;
    float margin[4] = {0, 0, 0, 0}; // left, top, right, bottom, for stretched sides
    enum class Arrange { None, Row, Column, Grid } arrange = Arrange::None;
    float spacing = 0.0f, padding = 0.0f;
    int columns = 1;
    Vec2 cellSize;                  // grid cells
    bool fitContent = false;        // a row or column as long as its children need
    // The rectangle last given (top left, size).
    Vec2 topLeft, rectSize;
};

// Builds a screen's widget tree from its layout file under the screen object, binding buttons to named
// operations: the screen's own components that offer UIOperations first, then the scene's shared ones.
// A layout naming an unknown kind, field, colour, image or operation is refused: DataError names the file
// and the entry. The widgets are then fitted to screenSize, and every UIWidgetUser of the screen object gets
// the widgets it declares (the one place a controller's widgets are bound), then its WidgetsBound.
void BuildLayout(GameObject& screen, const std::string& file, const UITheme& theme, Vec2 screenSize);
void BuildLayout(GameObject& screen, const nlohmann::json& layout, const std::string& source, const UITheme& theme,
                 Vec2 screenSize);

// Places every anchored widget under root again for a screen of this size (portrait 3:4 to 9:21 and any other).
void FitLayout(GameObject& root, Vec2 screenSize);

// Marks a screen object: its widgets come from the layout file named by the object (or by `layout`).
class UIScreen : public Component {
public:
    std::string layout;  // file name in the layout folder; empty: "<object name>.json"
    void Load(const FieldReader& f) override;  // layout
};

// Builds the layout of every screen object in the scene (active or not) from layoutDir, with the theme file
// found there ("theme.json"). Throws DataError naming the file and entry of the first bad layout.
// The folder and theme stay with the scene for the layouts built later (list rows).
void BuildScreens(Scene& scene, const std::string& layoutDir);

// The layout folder and theme of the scene's screens, and the layout files read so far.
struct UILayoutLibrary {
    std::string dir;
    UITheme theme;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> files;
    // The parsed file of that name in dir, read once. Throws DataError naming the file.
    const std::shared_ptr<const nlohmann::json>& Get(const std::string& file);
};

// Builds a layout of the scene's library (a list row's template) under target, bound to target's own
// operations. Its place is set when the screen around it is fitted again.
void BuildTemplateLayout(GameObject& target, const std::string& file);

// A text kind of the game's own ("coins"): a layout names it as a kind, with a text's fields, and gets a text
// to which attach adds what keeps it up to date. Registered before any layout is read.
void RegisterTextKind(const std::string& kind, std::function<void(GameObject&)> attach);

// A widget of a screen by its object name (anywhere under the screen), or nullptr.
template <class T>
T* FindWidget(GameObject& screen, const std::string& name) {
    GameObject* o = screen.FindChild(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace eng
