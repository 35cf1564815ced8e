#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "editor/console.h"
#include "editor/devices.h"
#include "editor/drawing.h"
#include "editor/keys.h"
#include "editor/map_list_view.h"
#include "editor/state.h"
#include "formats/track_history.h"
#include "platform/files.h"
#include "platform/serial.h"

namespace editor {

// The editor from start-up to quit: the screens, the map-file prompt, the main loop
// and every command of the key table.

// What the session needs of the machine.
struct SessionIo {
    platform::Screen& screen;
    platform::Keyboard& keyboard;
    platform::Clock& clock;
    platform::Speaker& speaker;
    platform::Home const& home;
    // The run is over (--run-for, a closed window): every wait gives up.
    std::function<bool()> time_is_up;
    // Opens serial channel 1 for a digitizer or a mouse ("COM1:9600,N,8,1,cs0,ds0,cd0");
    // throws RunError when the port cannot be had.
    std::function<std::unique_ptr<platform::SerialPort>(std::string_view description)> open_port;
};

// What the whole-map tools, the devices and the overlays keep between commands.
struct ToolState {
    enum class Device { None, Digitizer, Mouse };
    Device device = Device::None;
    std::unique_ptr<platform::SerialPort> port;    // serial channel 1
    PortLines tablet;
    MouseBytes mouse;
    Calibration calibration;
    double mouse_scale_x = 0, mouse_scale_y = 0;   // degrees per mouse step
    int calibration_step = 0;                      // 4 down to 1 while the mouse is calibrated
    float remembered = 0;
    float box_ppd = 0;                             // B: 0 for none
    bool box_placed = false;
    float box_lat = 0, box_lon = 0;
    std::string last_import = "MAPS\\S01_.MAP";
    std::string last_category = "RD";
    std::string last_path = "D:\\USGS\\";
    std::vector<formats::TrackPoint> track;     // at most MaxTrackPoints
    bool slow_track = false;
    float smallest_shown = 1;                      // O: maps larger than this get borders
};
constexpr size_t MaxTrackPoints = 1000;

constexpr std::string_view OpenPrompt = " Enter map FILENAME, or NEW, or ? for a list, or Q to quit)";
constexpr std::string_view SavePrompt = "Enter file name to save if other than ";
constexpr std::string_view ReallyQuit = "Really quit ZORLIN (Y/N) [Y]";
constexpr std::string_view XZeroNote = "X=0!!!";
constexpr std::string_view NoneFound = "None found!";
constexpr std::string_view DefaultDirectory = "\\vorn\\MAPS\\*.map";

// The row above the prompt row, for the notes commands leave.
constexpr int NoteRow = PromptRow - 1;

// A DOS name as the home holds it: the home stands for the station directory
// "\VORN", so a name inside it ("\vorn\MAPS\x.map", "C:\VORN\x") loses that part.
std::string HomeName(std::string_view dos_name);
// The text of the quit guard's question for a modification count.
std::string ModifiedQuestion(int modifications);

class Session {
public:
    explicit Session(SessionIo io);
    ~Session();

    // The whole run: start-up screens, the map-file prompt, the main loop. The exit
    // code: 0 after quit or the end of the run, 1 after an error beyond repair.
    int Run();

    // ---- pieces of the run, for tests
    // Screen mode, sprite, defaults; the introduction and help screens are not shown.
    void Start();
    // The map-file prompt until a map is loaded or made (true) or Q ends the editor.
    bool AskForMap();
    // Reads a map file (a DOS name) into the model; false when it is not there.
    bool LoadMap(std::string const& dos_name);
    // One pass of the main loop; false once the program is to end.
    bool Pass();
    // One key through the error handler to its command.
    void Dispatch(std::string_view key);
    bool Ended() const { return m_ended; }

    Editor& State() { return *m_e; }
    Console& Con() { return m_con; }
    ScreenMarks& Marks() { return m_marks; }

private:
    void Command(KeyBinding const& b, std::string const& key);
    void HandleError(int number);

    // screens
    void RedrawMap();
    void PointDisplay();
    void Readout();
    void Note(std::string_view text, uint8_t colour = platform::White);
    // Tone 1 and a note: the command could not be carried out.
    void Refuse(std::string_view note);
    void Directory(std::string_view title, std::string_view default_pattern);
    // A directory screen: explanation lines, the file name pattern asked (add_ext
    // put on one without a "."), the matching names.
    void Directory(std::string_view title, std::span<std::string_view const> lines, std::string_view default_pattern,
                   std::string_view add_ext);

    // commands
    void Help();
    void ZoomTo(float range);
    void AddPointAtCursor();
    void DeleteCurrent();
    void MoveCurrent();
    void BeginFeature();
    void Recolour();
    std::optional<int> AskColour();
    void RefMarker();
    void Find(bool again);
    void AddLabelAtCursor();
    void KillLabelAtCursor();
    void SetMapRange();
    void CompressedMode();

    // whole-map tools, devices and overlays (session_tools.cpp)
    bool DevicePass();
    void ActOnTablet(std::string const& line);
    std::optional<TabletReport> WaitTablet();
    void OpenComms();
    bool SetUpDigitizer();
    bool OpenMouse();
    void MouseCalibration();
    bool CalibrationStep();
    void DigitizerFeature(std::string_view name, int colour);
    void PresetLine(std::string const& key);
    void BeginDigitizerLine();
    void PpdBox();
    void Convert();
    void Import(bool overlay);
    void Trim();
    void Join();
    void Scrunch(bool remove);
    void Usgs(bool load);
    void TrackOverlay();
    void PlotTrack();
    void OtherMaps();
    void DrawBorders();
    bool ReadList();
    bool AskToSaveEdits();    bool Save();
    void Quit();
    void LoadAnother();
    bool NewMap();
    void ShowList();

    SessionIo m_io;
    std::unique_ptr<Editor> m_e;
    Console m_con;
    ScreenMarks m_marks;
    std::unique_ptr<KeptMapList> m_list;
    bool m_ended = false;
    int m_exit_code = 0;
    bool m_intro_shown = false;
    std::string m_last_file;     // for the error handler's file-not-found
    ToolState m_tools;
};

}  // namespace editor
