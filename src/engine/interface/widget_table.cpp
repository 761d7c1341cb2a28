/*
 * Finds a controller's declared widgets by name under a root, collecting the misses as text, and
 * builds list items from layout templates.
 */
#include "engine/interface/widget_table.h"

#include "engine/interface/layout.h"
#include "engine/scene/scene.h"

namespace eng {

// A missing optional widget gives null and no fault.
GameObject* UIWidgetTable::Find(const std::string& name, bool needed, const char* kind) {
    GameObject* o = root_.FindChild(name);
    if (!o && needed) faults_.push_back("'" + name + "'" + (kind ? std::string(" (") + kind + ")" : std::string()));
    return o;
}

std::vector<std::string> BindWidgets(UIWidgetUser& user, GameObject& root) {
    UIWidgetTable table(root);
    user.DeclareWidgets(table);
    return table.faults();
}

// The controller is added first, so it is already on the item when the layout is built; "row.json"
// names the item "row".
GameObject* BuildTemplateItem(GameObject& parent, const UITemplateUse& use) {
    GameObject* item = parent.scene().CreateObject(use.file.substr(0, use.file.rfind('.')), &parent);
    item->layer = parent.layer;
    if (use.addController) use.addController(*item);
    BuildTemplateLayout(*item, use.file);
    return item;
}

}  // namespace eng
