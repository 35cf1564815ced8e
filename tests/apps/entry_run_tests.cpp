#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/demo_home_run.h"

// Whole runs on the demo home: an object entered through the keys at a position east
// of the heard stations, with a symbol from the menus, sent at once and then on the
// decaying schedule; the SHOW JUST filter leaving only one symbol on the map.

namespace {

using test_support::ReadFile;

constexpr char const* Clock = "2024-05-18 16:00:00";   // the morning of the capture

class EntryRun : public test_support::DemoHomeRun {
protected:
    std::string Prefix() const override { return "entry_run_"; }
    int Vorn(std::string const& keys, std::string const& run_for, std::vector<std::string> const& extra) {
        return VornKeys("home", Clock, keys, run_for, extra).exit_code;
    }
};

TEST_F(EntryRun, AnObjectEnteredAtTheCursorIsSentAndRepeated) {
    // INPUTS A: latitude, longitude, name, MOBILES VEHICLES Car, course, speed,
    // comment, time now, confirmed.
    ASSERT_EQ(Vorn("<wait 2> <wait 5> I A \"4500.00N\" <Enter> \"12000.00W\" <Enter> \"car\" <Enter> M V C "
                   "\"90\" <Enter> \"30\" <Enter> \"going east\" <Enter> <Enter> Y <wait 300>",
                   "320", {"--dump-tables", "tables.txt", "--transcript", "sent.txt", "--screenshot", "car.png"}),
              0);
    bool in_table = false;
    for (std::string const& line : Lines("tables.txt"))
        // (the receipt stamp follows the sends)
        in_table = in_table || (line.rfind("P ", 0) == 0 && line.find(" car       1816") != std::string::npos &&
                                line.find(" +181600/4500.00N/12000.00W>090/030/going east") != std::string::npos);
    EXPECT_TRUE(in_table);
    // The object's frames: the first at once, then further apart each time.
    std::vector<double> sent_s;
    for (std::string const& line : Lines("sent.txt"))
        if (line.find("\tcar      *181600/4500.00N/12000.00W>090/030/going east") != std::string::npos)
            sent_s.push_back(std::stod(line));
    ASSERT_GE(sent_s.size(), 4u);
    EXPECT_LT(sent_s[0] - 57600, 30);
    for (size_t i = 2; i < sent_s.size(); ++i) EXPECT_GT(sent_s[i] - sent_s[i - 1], sent_s[i - 1] - sent_s[i - 2]);
}

TEST_F(EntryRun, ShowJustOneSymbolLeavesOnlyThoseStationsDrawn) {
    ASSERT_EQ(Vorn("<wait 2> <wait 100> J S M V C <wait 10>", "111", {"--dump-screen", "just.txt", "--screenshot",
                                                                        "just.png"}),
              0);
    std::string const screen = ReadFile(m_dir / "just.txt");
    EXPECT_EQ(Lines("just.txt")[0].substr(16, 28), " Displaying Just     Symbols");
    // Cars are drawn with their calls; the bicycle, the own house and the digipeaters
    // are not.
    EXPECT_NE(screen.find("KI7CAR-9"), std::string::npos);
    EXPECT_NE(screen.find("W7SNT-9"), std::string::npos);
    EXPECT_EQ(screen.find("KE7BIK-7"), std::string::npos);
    EXPECT_EQ(screen.find("N0CALL"), std::string::npos);
    EXPECT_EQ(screen.find("KI7RDM"), std::string::npos);

    // Space shows every station again.
    ASSERT_EQ(Vorn("<wait 2> <wait 100> J S M V C <wait 5> <Space> <wait 5>", "111", {"--dump-screen", "all.txt"}), 0);
    EXPECT_NE(ReadFile(m_dir / "all.txt").find("KI7RDM"), std::string::npos);
}

// The DF symbol's step: a hand bearing after course and speed, or (bearing 0) the
// signal-strength questions building the DFS field; the rest of the entry follows.
TEST_F(EntryRun, TheDfSymbolAsksForTheBearingOrTheSignalStrength) {
    struct Case {
        std::string answers;   // after the symbol key D
        std::string field;     // the record from column 44
    } const cases[] = {
        {"\"90\" <Enter> \"30\" <Enter> \"123\" <Enter> \"5\" <Enter> \"P\" <Enter> \"146.52\" <Enter> <Enter>",
         "\\090/030/123/905/BRG/QAL/  on 146.52"},
        {"<Enter> <Enter> \"0\" <Enter> \"5\" <Enter> \"20\" <Enter> \"3\" <Enter> \"0\" <Enter> <Enter> "
         "\"fox hunt\" <Enter>",
         "\\DFS5130/       /fox hunt"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(Vorn("<wait 2> <wait 5> I A \"4500.00N\" <Enter> \"12000.00W\" <Enter> \"fox\" <Enter> D " +
                           c.answers + " <Enter> Y <wait 20>",
                       "60", {"--dump-tables", "tables.txt"}),
                  0);
        std::string own, fox;
        for (std::string const& line : Lines("tables.txt")) {
            if (line.rfind("P ", 0) != 0) continue;
            if (line.find(" fox       ") != std::string::npos) fox = line;
            if (line.find("N0CALL") != std::string::npos) own = line;
        }
        EXPECT_NE(fox.find("+181600/4500.00N/12000.00W" + c.field), std::string::npos) << fox;
        // The own record keeps its fields.
        EXPECT_EQ(own.find("BRG/QAL"), std::string::npos) << own;
        EXPECT_EQ(own.find("DFS"), std::string::npos) << own;
    }
}

}  // namespace
