// The names of the main window's menu commands: each is the objectName of its menu item, the
// name a feature files the window it opens under (kit::setOpener), and what tools and tests
// find the command by.
#pragma once

#include <array>

namespace kit::cmd {

inline constexpr char FileAddTrip[] = "mnuFileAddTrip";
inline constexpr char FileAddUser[] = "mnuFileAddUser";
inline constexpr char FileBackUp[] = "mnuFileBackUp";
inline constexpr char FileRestore[] = "mnuFileRestore";
inline constexpr char FileSaveKey[] = "mnuFileSaveKey";
inline constexpr char FileExit[] = "mnuFileExit";

inline constexpr char UtilsUpdateTripRecord[] = "mnuUtilsUpdateTripRecord";
inline constexpr char UtilsUpdateUserRecord[] = "mnuUtilsUpdateUserRecord";
inline constexpr char UtilsUpdateOwner[] = "mnuUtilsUpdateOwner";
inline constexpr char UtilsReceipts[] = "mnuUtilsReceipts";

inline constexpr char ReportsReviewReports[] = "mnuReportsReviewReports";
inline constexpr char ReportsTripSummary[] = "mnuReportsTripSummary";
inline constexpr char ReportsTripSummaryByRoadfarer[] = "mnuReportsTripSummaryByRoadfarer";
inline constexpr char ReportsExportCsv[] = "mnuReportsExportCsv";
inline constexpr char ReportsExportXlsx[] = "mnuReportsExportXlsx";
inline constexpr char ReportsOverview[] = "mnuReportsOverview";

inline constexpr char WindowsCascade[] = "mnuWindowsCascade";
inline constexpr char WindowsVertical[] = "mnuWindowsVertical";
inline constexpr char WindowsHorizontal[] = "mnuWindowsHorizontal";
inline constexpr char WindowsIcons[] = "mnuWindowsIcons";
inline constexpr char WindowsResetLayout[] = "mnuWindowsResetLayout";

inline constexpr char HelpUserInstructions[] = "MnuHelpUserInstructions";
inline constexpr char HelpAbout[] = "mnuHelpAbout";

// The commands whose window a feature builds, each through exactly one opener; the main window
// carries out the others itself.
inline constexpr std::array<const char*, 10> WindowCommands = {
    FileAddTrip,          FileAddUser,        UtilsUpdateTripRecord,         UtilsUpdateUserRecord,
    ReportsReviewReports, ReportsTripSummary, ReportsTripSummaryByRoadfarer, ReportsExportCsv,
    ReportsExportXlsx,    ReportsOverview,
};

}  // namespace kit::cmd
