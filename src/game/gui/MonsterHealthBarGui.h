// MonsterHealthBarGui: the bar at the top of the screen that shows the creature the player aims
// at: its health as the fill, its name and level as the caption, both in the creature's colour.
// It is never clicked and closes itself at the first frame without a creature. The controller
// owns it and gives it the creature; the server never draws it.
#pragma once
#include "base/String.h"
#include "engine/gui/CConsoleGui.h"
#include "game/gui/GameGuiField.h"

#include <cstdint>

class CreatureObj;

class MonsterHealthBarGui : public GameGuiField, public BarGui {
public:
    explicit MonsterHealthBarGui(bool createChildren = true);

    // The caption in the interface's font at its own size.
    void SetManager(DXC_GuiManager* guiManager) override;
    void Render() override;

    // Opens with a creature, closes without one; the creature is held by a reference that
    // empties when it is destroyed.
    void SetTarget(CreatureObj* creature);
    CreatureObj* GetTarget() const;
    // "%s - %s %i" of name, the word and the level, or the name alone.
    static wString BuildCaption(const wString& name, const wString& levelWord, int32_t level, bool nameOnly);

private:
    wString m_LevelWord;  // "monsterinfo" / "level", read at the first drawing
    bool m_LevelWordRead = false;
};
