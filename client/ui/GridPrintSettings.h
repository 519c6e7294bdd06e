// The client machine's grid print settings: section "GridPrint" of SysConfig.ini, read at the start
// of every grid print and preview and written by the printer set-up dialog. Margins are
// millimetres; floats are written with "." whatever the locale and read back the same way.
#pragma once

#include <QString>

#include <filesystem>

namespace qz::client {

struct GridPrintSettings {
    double upMargin = 1;     // seUpMargin
    double lowMargin = 1;    // seLowMargin
    double leftMargin = 1;   // seLeftMargin
    double rightMargin = 1;  // seRightMargin
    bool fitWidthToPage = true;     // FitWidthToPage: pghFitGridToPageWidth
    bool autoStretch = true;        // AutoStretch: pghRowAutoStretch
    bool colored = false;           // Colored: pghColored
    int fitingType = 0;             // rgFitingType: 1 fits by column widths, 0 scales the grid
    bool optimalColWidths = false;  // OptimalColWidths: pghOptimalColWidths
    bool landscape = false;         // HxPrint

    // The section's values; a missing key (or file) keeps its default.
    static GridPrintSettings load(const std::filesystem::path& iniFile);
    // Writes the ten keys; raises std::runtime_error when the file cannot be written.
    void save(const std::filesystem::path& iniFile) const;

    bool operator==(const GridPrintSettings&) const = default;
};

// SysConfig.ini of the client's folder: by default beside the executable; the start-up sets the
// folder chosen by --home.
std::filesystem::path gridPrintIniFile();
void setGridPrintIniFile(const std::filesystem::path& iniFile);

}  // namespace qz::client
