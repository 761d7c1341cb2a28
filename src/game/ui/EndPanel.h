#pragma once
#include <functional>

namespace eng {
class GameObject;
class UIButton;
}  // namespace eng

namespace game {

// The plain end-of-level card shared by the win and lose popups until their full screens arrive:
// LEVEL COMPLETE with the stars and NEXT, or LEVEL FAILED with RETRY. Rebuilt under the screen each time.
void BuildEndPanel(eng::GameObject& screen, bool won, int stars, std::function<void()> onContinue);
// The card's one button, or nullptr when it is not built.
eng::UIButton* EndPanelButton(const eng::GameObject& screen);

}  // namespace game
