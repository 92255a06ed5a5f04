// pcfx.cfg: byte-exact files built here, loaded and saved.
#include <filesystem>
#include <fstream>

#include "input_rig.h"

namespace {

namespace fs = std::filesystem;

// A pcfx.cfg in bytes: signature, kind chunk, then chunks of words.
struct CfgFile {
    // The image only grows by appending and is full of zero bytes, so it has to be compared and
    // cut by size, not handled as a C string.
    std::string bytes;
    // Every image starts with 20 bytes, the 4 of the signature and the 16 of the CONFIG header.
    // Tests that want only what follows take substr(20).
    CfgFile() {
        bytes = "BV10";
        header("CONFIG");
    }
    // A header is 16 bytes: the tag cut or zero-padded to 8, the version with its high byte first,
    // then four zeros. Version 0x100 becomes 00 00 01 00, the opposite byte order to the words
    // that follow. The last four bytes stay zero whatever comes after, so they give no hint of the
    // chunk's length.
    CfgFile &header(const std::string &tag, u32 version = 0x100) {
        std::string h = tag.substr(0, 8);
        h.resize(8, '\0');
        for (int shift : {24, 16, 8, 0}) h += static_cast<char>(version >> shift);
        h.append(4, '\0');
        bytes += h;
        return *this;
    }
    // Words go out low byte first, so 0x100 becomes 00 01 00 00. Nothing is added at the end: a
    // caller that wants a list closed must pass the closing zeros itself.
    CfgFile &words(std::initializer_list<u32> list) {
        for (u32 w : list)
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>(w >> (8 * i));
        return *this;
    }
    // Five gamepad blocks with no triples and these routes.
    CfgFile &plainGamepad(std::initializer_list<u32> routes) {
        header("GAMEPAD");
        // A block is the route and then triples up to one of three zeros. With no triples that is
        // four words, or 16 bytes.
        for (u32 r : routes) words({r, 0, 0, 0});
        return *this;
    }
};

class KeyConfig : public InputRig {
protected:
    fs::path cfg() const { return host.posixPath("pcfx.cfg"); }
    void write(const CfgFile &file, const char *name = "pcfx.cfg") {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load on the next line sees the whole file.
        std::ofstream(host.posixPath(name), std::ios::binary) << file.bytes;
    }
    // A missing file reads as an empty string, so a comparison with expected bytes fails rather
    // than throws.
    std::string read() const {
        std::ifstream in(cfg(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    u32 boundCount(u32 map) const {
        u32 n = 0;
        for (u32 k = 1; k <= KEY_CODE_LAST; ++k) n += manager().bindingAtMap(map, k) != nullptr;
        return n;
    }
    // 0 stands for an unbound key, which is how the tests tell a removed binding from a changed
    // one.
    u32 target(u32 map, u32 k) const {
        KeyBinding *b = manager().bindingAtMap(map, k);
        return b ? b->targetCode() : 0;
    }
    InputManager &manager() const { return *gInputManager; }
    // The bytes of the written file from its GAMEPAD chunk on.
    std::string savedGamepad() {
        // This saves first, so calling it may rewrite pcfx.cfg. The tag is searched for with its
        // padding zero, and the result is empty if the chunk is not there.
        EXPECT_EQ(saveKeyConfig(), 1);
        std::string all = read();
        size_t at = all.find(std::string("GAMEPAD\0", 8));
        return at == std::string::npos ? "" : all.substr(at);
    }
};

TEST_F(KeyConfig, AFileWithOnlyAGamepadChunkLeavesTheMapsEmpty) {
    build();
    write(CfgFile().plainGamepad({1, 0, 0, 2, 0}));
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(gKeyConfigDamaged, 0);
    // A readable file without map chunks means empty maps. The presets come in only when there is
    // no file, or from the point of damage on.
    for (u32 m = 0; m <= 5; ++m) EXPECT_EQ(boundCount(m), 0u) << m;
    EXPECT_EQ(padRoute(0), 1u);
    EXPECT_EQ(padRoute(3), 2u);
}

TEST_F(KeyConfig, AnUnknownChunkIsSkippedAndTheOthersKept) {
    build();
    CfgFile file;
    // KEYBOARD fills map 0 and KB_n fills map n - 1, so KB_3 below is checked as map 2. KB_7 would
    // be one past the last map and is passed over like any unknown tag.
    file.header("KEYBOARD").words({64, kbPad(0, PAD_FN_I), 0, 0});
    file.header("NEWER").words({1, 2, 3, 4, 5});
    file.header("KB_7").words({9});
    file.header("KB_3").words({65, hotkey(HOTKEY_PAUSE), 0, 0});
    file.plainGamepad({4, 0, 0, 0, 0});
    // An unknown chunk at the very end has no following header to stop at, and its three words
    // must still not count as damage.
    file.header("LAST").words({7, 7, 7});
    write(file);
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(gKeyConfigDamaged, 0);
    EXPECT_EQ(target(0, 64), kbPad(0, PAD_FN_I));
    EXPECT_EQ(target(2, 65), hotkey(HOTKEY_PAUSE));
    EXPECT_EQ(boundCount(1) + boundCount(3) + boundCount(4) + boundCount(5), 0u);
    EXPECT_EQ(padRoute(0), 4u);
    EXPECT_TRUE(host.logged("chunk \"NEWER\" skipped"));
}

// Chunks this reader cannot read come back byte for byte, in their place,
// after a run that changes nothing: an unknown tag, and a known one of an
// older version (its map runs on its preset).
TEST_F(KeyConfig, ChunksItCannotReadComeBackByteForByte) {
    build();
    ASSERT_EQ(loadKeyConfig(), 1);  // no file: the presets
    ASSERT_EQ(saveKeyConfig(), 1);
    const std::string plain = read();
    // The four padding zeros are part of the search, so it finds the whole 8-byte tag. The offset
    // is where the chunk starts, which is where the case below splices its extra chunk in.
    const size_t kb4 = plain.find(std::string("KB_4") + std::string(4, '\0'));
    const size_t kb2 = plain.find(std::string("KB_2") + std::string(4, '\0'));
    ASSERT_NE(kb4, std::string::npos);
    ASSERT_NE(kb2, std::string::npos);
    CfgFile unknown, old;
    // The constructor has already put a signature and a CONFIG header here. They are dropped
    // because these two are fragments to insert into a complete file.
    unknown.bytes.clear();
    unknown.header("TOOLDATA", 0x300).words({1, 2, 3, 0x4B455942});
    old.bytes.clear();
    // The 9 stands after a 0, 0 pair. Code that read this as ordinary pairs and wrote them back
    // would lose it, so the byte comparison shows that the chunk was kept raw.
    old.header("KEYBOARD", 0x80).words({64, 7, 0, 0, 9});
    struct Case {
        const char *what;
        std::string file;
    } cases[] = {
        {"unknown chunk", plain.substr(0, kb4) + unknown.bytes + plain.substr(kb4)},
        {"old KEYBOARD", plain.substr(0, 20) + old.bytes + plain.substr(kb2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(cfg(), std::ios::binary) << c.file;
        clearKeyConfig();
        // The log is emptied for each case, so the check after the loop sees only the messages of
        // the last one, the old KEYBOARD.
        host.clearLog();
        ASSERT_EQ(loadKeyConfig(), 1);
        EXPECT_EQ(gKeyConfigDamaged, 0);
        EXPECT_GT(boundCount(0), 0u);  // map 0 is not left empty
        ASSERT_EQ(saveKeyConfig(), 1);
        EXPECT_EQ(read(), c.file);
    }
    EXPECT_TRUE(host.logged("chunk \"KEYBOARD\" of version 0x80 kept; its defaults used"));
}

TEST_F(KeyConfig, PairsBindUnbindAndAreRefusedPastTheLastKey) {
    build();
    CfgFile file;
    // Key 64 is named twice and the second code matches no control, which removes the first
    // binding instead of leaving it. HOTKEY_SLOW is taken but reads back, and is saved, as
    // HOTKEY_SLOW_30.
    file.header("KEYBOARD").words({64, kbPad(0, PAD_FN_I), 64, 0x999, 70, hotkey(HOTKEY_SLOW), 200, kbPad(0, 1), 0, 0});
    file.header("KB_2", 0xff).header("KB_4").words({16, hotkey(HOTKEY_MAIN_MENU), 0, 5});
    write(file);
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(target(0, 64), 0u);  // the later pair names no control
    EXPECT_EQ(target(0, 70), hotkey(HOTKEY_SLOW_30));
    EXPECT_EQ(boundCount(0), 1u);
    EXPECT_EQ(target(3, 16), hotkey(HOTKEY_MAIN_MENU));
    ASSERT_EQ(saveKeyConfig(), 1);
    CfgFile expected;
    // A save writes the six maps in order and then GAMEPAD, with 0, 0 for an empty map. The pair
    // for key 200 and the 0, 5 that ended KB_4 do not come back.
    expected.header("KEYBOARD").words({70, hotkey(HOTKEY_SLOW_30), 0, 0});
    expected.header("KB_2", 0xff).header("KB_3").words({0, 0});  // kept as the file had it
    expected.header("KB_4").words({16, hotkey(HOTKEY_MAIN_MENU), 0, 0});
    expected.header("KB_5").words({0, 0}).header("KB_6").words({0, 0});
    expected.plainGamepad({0, 0, 0, 0, 0});
    EXPECT_EQ(read(), expected.bytes);
    EXPECT_FALSE(fs::exists(host.posixPath("pcfx.cfg.TMP")));
}

TEST_F(KeyConfig, AnAbsentControllersTriplesSurviveLoadAndSave) {
    build();
    CfgFile file;
    file.header("GAMEPAD");
    file.words({0, 0, 0, 0});
    file.words({0, 0, 0, 0});
    // Route 3, then the triples (3, 5, I) and (1, 0, X axis) as kind, index and action, then the
    // closing zeros. No device is set up in this test, so the triples wait in gSavedPadBindings
    // and are saved from there.
    file.words({3, 3, 5, gpPad(2, PAD_FN_I), 1, 0, gpPad(2, PAD_FN_AXIS_X), 0, 0, 0});
    file.words({0, 3, 1, 0, 3, 2, gpPad(3, 1), 0, 0, 0});  // saving stops at an ActionCode of 0
    file.words({0, 0, 0, 0});
    write(file);
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(padRoute(2), 3u);
    EXPECT_EQ(gSavedPadBindings[2][1].action, gpPad(2, PAD_FN_AXIS_X));
    CfgFile expected;
    expected.header("GAMEPAD").words({0, 0, 0, 0, 0, 0, 0, 0});
    expected.words({3, 3, 5, gpPad(2, PAD_FN_I), 1, 0, gpPad(2, PAD_FN_AXIS_X), 0, 0, 0});
    expected.words({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(savedGamepad(), expected.bytes.substr(20));
}

TEST_F(KeyConfig, ABlockOfSixtyFourTriplesKeepsSixtyThreeAndTheNextSlotIsReadRight) {
    build();
    CfgFile file;
    file.header("GAMEPAD").words({0});
    // The actions cycle through 1 to 12. The 64th triple is one more than is kept, yet it has to
    // be read past, or the route of the next slot would be taken from the wrong word.
    for (u32 i = 0; i < 64; ++i) file.words({3, i, gpPad(0, 1 + i % 12)});
    file.words({0, 0, 0});
    file.words({3, 0, 0, 0}).words({9, 0, 0, 0}).words({4, 0, 0, 0}).words({0, 0, 0, 0});
    write(file);
    // Set before the load so that slot 2 has a route of its own for the refused 9 to leave in
    // place.
    setPadRoute(2, 2);
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(gKeyConfigDamaged, 0);
    EXPECT_EQ(padRoute(1), 3u);
    EXPECT_EQ(padRoute(2), 2u);  // a route of 9 keeps the old one
    EXPECT_EQ(padRoute(3), 4u);
    EXPECT_EQ(gSavedPadBindings[0][62].index, 62u);
    EXPECT_EQ(gSavedPadBindings[0][63].kind, 0u);
    std::string saved = savedGamepad();
    // Header 16, route 4, 63 triples of 12 bytes, the closing 12 and four empty blocks of 16 make
    // 852 bytes.
    EXPECT_EQ(saved.size(), 16 + 4 + 63 * 12 + 12 + 4 * 16u);
}

TEST_F(KeyConfig, ACutFileKeepsItsWholeChunksAndIsNotWrittenOver) {
    build();
    CfgFile file;
    file.header("KEYBOARD").words({87, kbPad(0, PAD_FN_I), 0, 0});
    file.header("KB_2").words({16});
    // Two bytes go, so the only word of KB_2 is left half there. KEYBOARD before it is complete
    // and is used as read.
    std::string cut = file.bytes.substr(0, file.bytes.size() - 2);
    std::ofstream(cfg(), std::ios::binary) << cut;
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(gKeyConfigDamaged, 1);
    EXPECT_EQ(target(0, 87), kbPad(0, PAD_FN_I));
    EXPECT_EQ(target(0, 67), 0u);                        // not the preset's D
    EXPECT_EQ(target(1, 16), hotkey(HOTKEY_MAIN_MENU));  // presets from the damage on
    EXPECT_EQ(boundCount(2), 21u);
    // Saving reports 1 although it leaves the damaged file alone, so the result does not tell
    // whether anything was written.
    EXPECT_EQ(saveKeyConfig(), 1);
    EXPECT_EQ(read(), cut);

    // Once a binding changes the file is written whole again.
    ASSERT_EQ(loadKeyConfig(), 1);
    // The first argument is a set of map bits, so 1 means map 0.
    manager().bindKeyInMaps(1, 70, 0, findControl(kbPad(0, PAD_FN_II)));
    EXPECT_EQ(saveKeyConfig(), 1);
    EXPECT_NE(read(), cut);
    // Map 0 is emptied so that the bindings checked below can only have come from the file.
    manager().clearMap(0);
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(gKeyConfigDamaged, 0);
    EXPECT_EQ(target(0, 70), kbPad(0, PAD_FN_II));
    EXPECT_EQ(target(0, 87), kbPad(0, PAD_FN_I));
}

TEST_F(KeyConfig, MissingForeignAndOldFiles) {
    build();
    ASSERT_EQ(loadKeyConfig(), 1);  // none: the presets
    EXPECT_TRUE(host.logged("pcfx.cfg\"... file not found"));
    EXPECT_EQ(target(0, 67), kbPad(0, PAD_FN_I));
    EXPECT_EQ(boundCount(1), 1u);
    EXPECT_EQ(saveKeyConfig(), 1);
    EXPECT_TRUE(fs::exists(cfg()));
    EXPECT_EQ(saveKeyConfig(), 1);  // nothing loaded since: nothing written

    fs::remove(cfg());
    for (u32 m = 0; m <= 5; ++m) manager().clearMap(m);
    // With pcfx.cfg gone, pce.cfg is read in its place. The save that follows still goes to
    // pcfx.cfg.
    write(CfgFile().header("KEYBOARD").words({66, kbPad(1, PAD_FN_RUN), 0, 0}), "pce.cfg");
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(target(0, 66), kbPad(1, PAD_FN_RUN));
    EXPECT_EQ(saveKeyConfig(), 1);
    EXPECT_TRUE(fs::exists(cfg()));

    // This has the shape of a normal first header, version 0x100 included, but its tag is not
    // CONFIG. The length 16 is needed because the literal holds zeros.
    std::string other = "BV10" + std::string("PCFX\0\0\0\0\0\0\1\0\0\0\0\0", 16);
    std::ofstream(cfg(), std::ios::binary) << other;
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(gKeyConfigDamaged, 1);
    EXPECT_EQ(target(0, 67), kbPad(0, PAD_FN_I));
    EXPECT_EQ(saveKeyConfig(), 1);
    EXPECT_EQ(read(), other);
}

TEST_F(KeyConfig, APresentControllerTakesItsTriplesTheFirstOfTheFileWinning) {
    HostDeviceInput inputs[3] = {};
    for (u32 i = 0; i < 3; ++i) {
        inputs[i].kind = INPUT_BUTTON;
        inputs[i].index = i;
        inputs[i].next = i < 2 ? &inputs[i + 1] : nullptr;
    }
    LinuxHostDevice pad;
    pad.inputs = inputs;
    linuxHostSetDevices(&pad, 1);
    build();
    CfgFile file;
    // Button 1 is named twice and keeps RUN, the earlier one. Button 2 gets a code that matches no
    // control, which clears the V it is given below.
    file.header("GAMEPAD").words({0, 3, 1, gpPad(0, PAD_FN_RUN), 3, 1, gpPad(0, PAD_FN_I), 3, 2, 0x777, 0, 0, 0});
    for (int q = 1; q < 5; ++q) file.words({0, 0, 0, 0});
    inputs[0].control = findControl(gpPad(0, PAD_FN_V));
    inputs[2].control = findControl(gpPad(0, PAD_FN_V));
    write(file);
    ASSERT_EQ(loadKeyConfig(), 1);
    EXPECT_EQ(inputs[0].control, findControl(gpPad(0, PAD_FN_V)));  // named by no triple
    EXPECT_EQ(inputs[1].control, findControl(gpPad(0, PAD_FN_RUN)));
    EXPECT_EQ(inputs[2].control, nullptr);
    CfgFile expected;
    // For a present controller the triples are made from its live inputs, in their order: button 0
    // with the V no triple touched, then button 1. The unbound button 2 is left out.
    expected.header("GAMEPAD").words({0, 3, 0, gpPad(0, PAD_FN_V), 3, 1, gpPad(0, PAD_FN_RUN), 0, 0, 0});
    for (int q = 1; q < 5; ++q) expected.words({0, 0, 0, 0});
    EXPECT_EQ(savedGamepad(), expected.bytes.substr(20));
    // The device and its inputs are locals of this test, so they are let go before they leave
    // scope.
    releaseInputDevices(gInputManager->devices);
    linuxHostSetDevices(nullptr, 0);
}

}  // namespace
