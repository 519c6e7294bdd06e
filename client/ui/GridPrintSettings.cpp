/*
 * Reads and writes the grid print settings in section "GridPrint" of an ini file. It also keeps,
 * for the whole process, which ini file gridPrintIniFile answers.
 */
#include "client/ui/GridPrintSettings.h"

#include <QCoreApplication>

#include "common/IniFile.h"

namespace qz::client {

namespace {

constexpr const char* kSection = "GridPrint";

// A function-local static, empty until setGridPrintIniFile sets it; an empty path selects
// SysConfig.ini beside the executable.
std::filesystem::path& configuredIniFile() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

// Each key falls back to the struct's default, so a file holding only the Colored key keeps every
// other default.
GridPrintSettings GridPrintSettings::load(const std::filesystem::path& iniFile) {
    const IniFile ini(iniFile);
    GridPrintSettings s;
    s.upMargin = ini.readFloat(kSection, "seUpMargin", s.upMargin);
    s.lowMargin = ini.readFloat(kSection, "seLowMargin", s.lowMargin);
    s.leftMargin = ini.readFloat(kSection, "seLeftMargin", s.leftMargin);
    s.rightMargin = ini.readFloat(kSection, "seRightMargin", s.rightMargin);
    s.fitWidthToPage = ini.readBool(kSection, "FitWidthToPage", s.fitWidthToPage);
    s.autoStretch = ini.readBool(kSection, "AutoStretch", s.autoStretch);
    s.colored = ini.readBool(kSection, "Colored", s.colored);
    // Any stored value other than 1, such as 2 or -1, reads as 0, so fitingType is always 0 or 1
    // after loading.
    s.fitingType = ini.readInteger(kSection, "rgFitingType", s.fitingType) == 1 ? 1 : 0;
    s.optimalColWidths = ini.readBool(kSection, "OptimalColWidths", s.optimalColWidths);
    s.landscape = ini.readBool(kSection, "HxPrint", s.landscape);
    return s;
}

void GridPrintSettings::save(const std::filesystem::path& iniFile) const {
    IniFile ini(iniFile);
    ini.writeFloat(kSection, "seUpMargin", upMargin);
    ini.writeFloat(kSection, "seLowMargin", lowMargin);
    ini.writeFloat(kSection, "seLeftMargin", leftMargin);
    ini.writeFloat(kSection, "seRightMargin", rightMargin);
    ini.writeInteger(kSection, "rgFitingType", fitingType);
    ini.writeBool(kSection, "FitWidthToPage", fitWidthToPage);
    ini.writeBool(kSection, "OptimalColWidths", optimalColWidths);
    ini.writeBool(kSection, "AutoStretch", autoStretch);
    ini.writeBool(kSection, "Colored", colored);
    ini.writeBool(kSection, "HxPrint", landscape);
}

std::filesystem::path gridPrintIniFile() {
    // A non-empty configured path always wins over the folder of the executable.
    if (!configuredIniFile().empty()) return configuredIniFile();
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "SysConfig.ini";
}

// Setting an empty path restores the default location.
void setGridPrintIniFile(const std::filesystem::path& iniFile) { configuredIniFile() = iniFile; }

}  // namespace qz::client
