// The options, the binding lists and the medals list on the headless back
// end: the menu fixture's game with its save slot bound to a folder of its
// own, so a test can read what reached the disk. The screens are reached the
// way the player reaches them, through the map's buttons.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/save.hpp"
#include "engine/serializer.hpp"
#include "menu_fixture.hpp"
#include "screens/ConfigState.hpp"
#include "screens/MedalsState.hpp"
#include "shell/VemoAPI.hpp"

namespace options_fixture {

using engine::Value;

class OptionsTest : public menu_fixture::MenuTest {
protected:
    // Steps after which a screen opened from the map answers the menu cursor
    // (its start-up block has run out).
    static constexpr int SETTLE = 45;

    void SetUp() override {
        MenuTest::SetUp();
        dir_ = testing_support::makeTempDir();
        engine::Save::setStorageFolder(dir_);
        VemoAPI::staticInit();
        Globals::loadGame();
    }
    void TearDown() override {
        MenuTest::TearDown();
        engine::Save::setStorageFolder("");
        std::filesystem::remove_all(dir_);
    }

    // The map over the given save (written to disk), then the options.
    ConfigState& openOptions(const menu_fixture::Progress& progress = menu_fixture::FRESH) {
        startOnMap(progress, {});
        menu()->clickConfig();
        step(20);
        auto* options = dynamic_cast<ConfigState*>(game().state());
        EXPECT_NE(options, nullptr);
        step(SETTLE);
        return *options;
    }
    // The map, then the medals list; `prepare` may change the save before
    // the list reads it.
    MedalsState& openMedals(const menu_fixture::Progress& progress, const std::function<void()>& prepare = {}) {
        startOnMap(progress, prepare);
        menu()->clickMedals();
        step(20);
        auto* medals = dynamic_cast<MedalsState*>(game().state());
        EXPECT_NE(medals, nullptr);
        step(SETTLE);
        return *medals;
    }

    // The sub-state open over the current state (or over `under`), as T.
    template <class T>
    T* overlay(engine::State* under = nullptr) {
        engine::State* s = under ? under : game().state();
        return s ? dynamic_cast<T*>(s->subState().get()) : nullptr;
    }

    // A click in the middle of a widget.
    void clickOn(const engine::Object& o) { click(o.x + o.width / 2, o.y + o.height / 2); }

    // The slot's file as it is on disk now (null when there is none).
    Value onDisk() const {
        const std::string path = Globals::Save ? Globals::Save->path() : "";
        std::ifstream in(path, std::ios::binary);
        if (path.empty() || !in) return Value();
        std::stringstream text;
        text << in.rdbuf();
        engine::UnserializeResult r = engine::unserialize(text.str());
        return r.ok ? r.value : Value();
    }
    bool fileExists() const { return Globals::Save && std::filesystem::exists(Globals::Save->path()); }

    std::string dir_;

private:
    void startOnMap(const menu_fixture::Progress& progress, const std::function<void()>& prepare) {
        start(progress, true);
        if (prepare) prepare();
        // What the player has so far is on disk before the screen opens.
        Globals::flushSave();
    }
};

}  // namespace options_fixture
