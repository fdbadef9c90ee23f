#pragma once

// Tables that differ in every field from one generation to the next, so a
// file holding parts of two generations (or a torn record) never equals a
// whole generation.

#include "global/types.h"

#include <QString>

inline constexpr int SiteCount = 10000;
inline constexpr int ProfileCount = 600;
inline constexpr int SettingCount = 40;
inline constexpr const char *LogBase = "log/Tester";
inline constexpr const char *SettingsFile = "kelvane.ini";

// Site i of generation g was submitted on day g * DayStride + i: days a date
// can name for every generation a test makes, so none reads back as "never".
inline constexpr int DayStride = SiteCount;
double GenerationDay(int generation, int index);

TStringsite GenerationSite(int generation, int index);
TStringprofile GenerationProfile(int generation, int index);
QList<TStringsite> GenerationSites(int generation, int count = SiteCount);
QList<TStringprofile> GenerationProfiles(int generation, int count = ProfileCount);

// The settings written by generation g: key "key<k>" of section "data".
QString SettingKey(int key);
QString SettingValue(int generation, int key);
