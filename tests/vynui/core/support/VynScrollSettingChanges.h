#pragma once
// Every setter of a bar's skin set and setting, each given a value that differs from the default:
// what the owner of those two must repaint for.

#include "vynui/core/VynUIScrollControl.h"

#include <functional>
#include <vector>

struct TScrollSettingChange {
    const char* Name;
    std::function<void(TVynScrollSkinSet&, TVynScrollSetting&)> Apply;
};

inline std::vector<TScrollSettingChange> ScrollSettingChanges() {
    return {
        {"Back", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetBack(3); }},
        {"Slider", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetSlider(3); }},
        {"BtnLT", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetBtnLT(3); }},
        {"BtnRB", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetBtnRB(3); }},
        {"BtnFLLT", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetBtnFLLT(3); }},
        {"BtnFLRB", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetBtnFLRB(3); }},
        {"Center", [](TVynScrollSkinSet& K, TVynScrollSetting&) { K.SetCenter(3); }},
        {"ShowButton", [](TVynScrollSkinSet&, TVynScrollSetting& S) { S.SetShowButton(true); }},
        {"ShowFLButton", [](TVynScrollSkinSet&, TVynScrollSetting& S) { S.SetShowFLButton(true); }},
        {"ShowCenter", [](TVynScrollSkinSet&, TVynScrollSetting& S) { S.SetShowCenter(true); }},
        {"Buttonjoin", [](TVynScrollSkinSet&, TVynScrollSetting& S) { S.SetButtonjoin(true); }},
        {"BtnOffset", [](TVynScrollSkinSet&, TVynScrollSetting& S) { S.SetBtnOffset(2); }},
        {"SliderRound", [](TVynScrollSkinSet&, TVynScrollSetting& S) { S.SetSliderRound(2.5); }},
    };
}
