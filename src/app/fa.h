// Icon glyphs: one-character UTF-8 texts of the Font Awesome 4.7 icon font
// ("fontawesome-webfont.ttf"), drawn as text objects in that font.
#pragma once

#include <string>

namespace korva::fa {

inline const std::string live = "\uF152";
inline const std::string tv = "\uF26C";
inline const std::string ticket = "\uF145";
inline const std::string youtube = "\uF16A";
inline const std::string gear = "\uF013";
inline const std::string power = "\uF011";
inline const std::string off = "\uF08B";
inline const std::string home = "\uF015";
inline const std::string user = "\uF2C0";
inline const std::string docs = "\uF0F6";
inline const std::string newspaper = "\uF1EA";
inline const std::string calendar = "\uF073";
inline const std::string tropy = "\uF091";
inline const std::string ball = "\uF17D";
inline const std::string tasks = "\uF0AE";
inline const std::string users = "\uF0C0";
inline const std::string folder = "\uF115";
inline const std::string envelope = "\uF003";
inline const std::string down = "\uF107";
inline const std::string up = "\uF106";
inline const std::string back = "\uF104";
inline const std::string right = "\uF105";
inline const std::string close = "\uF2D4";
inline const std::string twitter = "\uF099";
inline const std::string instagram = "\uF16D";
inline const std::string fa_chevron_right = "\uF054";
inline const std::string fa_picture_o = "\uF03E";
inline const std::string fa_calendar_check_o = "\uF274";
inline const std::string fa_calendar_o = "\uF073";
inline const std::string fa_calendar = "\uF073";
inline const std::string fa_random = "\uF074";
inline const std::string fa_map_o = "\uF278";
inline const std::string fa_file_text_o = "\uF0F6";
inline const std::string fa_pencil_square_o = "\uF044";
inline const std::string fa_address_book_o = "\uF2BA";
inline const std::string fa_info_circle = "\uF05A";
inline const std::string video = "\uF03D";
inline const std::string video2 = "\uF01D";
inline const std::string inova = "\uF268";
inline const std::string cycle = "\uF01E";
inline const std::string fa_question_circle_o = "\uF29C";
inline const std::string none = " ";
inline const std::string list = "\uF03A";
inline const std::string menu = "\uF0C9";
inline const std::string down2 = "\uF078";
inline const std::string facebook = "\uF09A";
// The pull to refresh and the notice of a failed fetch.
inline const std::string arrowDown = "\uF063";
inline const std::string refresh = "\uF021";
inline const std::string wifi = "\uF1EB";
inline const std::string warning = "\uF071";

// The narrow literals above must be UTF-8 (three bytes per glyph of the private use area).
static_assert(sizeof("\uF152") == 4, "the execution character set must be UTF-8");

}  // namespace korva::fa
