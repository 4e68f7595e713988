// SelectMenu: the entries a waiting script offers the player, under a title, in a scalable frame.
// Picking an entry gives the controller's menu choice value the entry's index plus 1 and resumes
// the waiting script; hiding the menu while a script waits resumes it with 0 (nothing chosen).
#pragma once
#include "base/String.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"
#include "engine/gui/DXC_GuiTextViewerIA.h"

#include <cstdint>

class GameCtrl;

class SelectMenu : public DXC_GuiTextViewerIA {
public:
    static constexpr int32_t kTitleOffset[2] = {-10, -25};  // from the frame's top-left corner

    // The controller whose menu choice value the menu sets and whose world resumes the script;
    // none for a menu of its own.
    explicit SelectMenu(GameCtrl* ctrl = nullptr);

    void SetManager(DXC_GuiManager* guiManager) override;
    void SetOpenState(bool open) override;
    void SetSize(int32_t width, int32_t height) override;
    void Render() override;

    void SetTitle(const wString& text) { m_Title = text; }
    const wString& GetTitle() const { return m_Title; }
    // The script that waits for the choice; -1 none. The caller that opens the menu for a script
    // sets it after showing the menu.
    void SetWaitingScript(int32_t scriptID) { m_WaitingScript = scriptID; }
    int32_t GetWaitingScript() const { return m_WaitingScript; }
    DXC_GuiTexFieldScaleable& GetFrame() { return m_Frame; }

private:
    // The choice to the controller, then the waiting script resumed; the script waits no more.
    void Answer(int32_t choice);

    GameCtrl* m_Ctrl;
    DXC_GuiTexFieldScaleable m_Frame;
    wString m_Title;
    int32_t m_WaitingScript = -1;
};
