// NewCharacterGui: the new-character screen of the start menu: the classes offered, one
// creature per class (its configuration ID names the class) with the index of the selected
// one, the class's information panel and the name input. Its buttons are the start menu's.
// The dedicated server makes it and never opens it.
#pragma once
#include "base/DynaMem.h"
#include "base/SmartPtr.h"
#include "engine/gui/DXC_GuiInputText.h"
#include "game/gui/CharacterInfoGui.h"
#include "game/gui/GameGuiField.h"

#include <cstdint>

class CreatureObj_SF;

class NewCharacterGui : public GameGuiField {
public:
    explicit NewCharacterGui(bool createChildren = true) : GameGuiField("NewCharacterGui", createChildren)
    {
        AddChild(&characterInfo);
        AddChild(&nameInput);
    }

    // The selected class's creature; none while the list is empty.
    CreatureObj_SF* GetSelectedClass()
    {
        const SmartPtr<CreatureObj_SF>* entry = classes.GetAt(selectedClass);
        return entry ? entry->Get() : nullptr;
    }

    int32_t selectedClass = 0;
    DynaMem<SmartPtr<CreatureObj_SF>, 4096, 0> classes;
    CharacterInfoGui characterInfo;
    DXC_GuiInputText nameInput;
};
