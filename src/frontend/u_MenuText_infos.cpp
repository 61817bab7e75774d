// The info pages (program information, manual, credits, high scores), which
// page through a text file of the data folder.
#include "framework/u_Encrypt.h"
#include "frontend/u_MenuText.h"
#include "game/u_GameState.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Variables.h"

namespace {

constexpr int FileHeaderLines = 3; // the three colours in front of the text lines
// The program information's first page shows the version on its fourth text
// line.
constexpr int VersionTextLine = 3;
const char* const Version = "VERSION 1.14";

bool IsManual()
{
    return InfoPageId == PageManual;
}

void Layout(const std::string& x, const std::string& y, const std::string& properties)
{
    MenuKit->LayoutLinesX(x);
    MenuKit->LayoutLinesY(y);
    MenuKit->SetLineProperties(properties);
}

void MakeInert(std::initializer_list<int> lines)
{
    for (int line : lines) {
        Lines[line].State = 2;
        Lines[line].Style = 2;
    }
}

const char* InfoFileName(uint8_t id)
{
    switch (id) {
    case PageProgramInfo:
        return "PROGRAM";
    case PageManual:
        return "MANUAL";
    case PageCredits:
        return "CREDITS";
    case PageHiScores:
        return "HISCORE";
    default:
        return nullptr;
    }
}

// The colour line k (0 to 2) of an info file as an RGB value.
uint32_t InfoColour(const std::string& file, const rtl::TStringList& list, int k)
{
    const std::string text = k < list.Count() ? list[k] : "";
    try {
        return static_cast<uint32_t>(rtl::StrToInt64(text));
    } catch (const rtl::EConvertError&) {
        throw std::runtime_error(file + " line " + rtl::IntToStr(k + 1) + ": colour " + rtl::IntToStr(k + 1) + " "
                                 + rtl::QuotedValue(text) + " is not a decimal number");
    }
}

// The screen lines of the text lines of the current page. Every text line
// starts with a three-character prefix: alignment, colour, unused. A line
// too short for its alignment character (a blank line) or one that starts
// with the comma that ends a layout token is centred, so it can never change
// the layout of another line.
void LayOutInfoText(const std::string& file, const rtl::TStringList& list, int perPage)
{
    const bool large = perPage == InfoLinesLargePage;
    for (int i = 0; i < perPage; ++i) {
        const int k = InfoPageNumber * perPage + i + FileHeaderLines;
        if (k >= list.Count())
            break;
        const std::string& text = list[k];
        const int n = InfoLine::FirstText + i;
        const char align = text.empty() || text[0] == ',' ? '-' : text[0];
        const char colour = text.size() > 1 ? text[1] : ' ';
        Lines[n].Caption = text.size() > 3 ? text.substr(3) : "";
        if (InfoPageId == PageProgramInfo && InfoPageNumber == 0 && i == VersionTextLine)
            Lines[n].Caption = Version;
        const std::string line = rtl::IntToStr(n);
        MenuKit->LayoutLinesX(line + align + (large ? "30," : "10,"));
        MenuKit->LayoutLinesY(line + rtl::IntToStr(large ? 140 + 25 * i : 140 + 40 * i) + ",");
        MenuKit->SetLineProperties("0" + line + (colour == '5' ? "5" : "4") + "-A0000,");
        if (colour >= '1' && colour <= '3')
            Lines[n].FixedColour = InfoColour(file, list, colour - '1');
    }
}

} // namespace

std::string InfoFilePath(uint8_t id, uint8_t language)
{
    const char* name = InfoFileName(id);
    if (!name)
        return "";
    const std::string base = std::string("INFOS\\") + name;
    const std::string own = base + rtl::IntToStr(language) + ".TXT";
    if (rtl::FileExists(own))
        return own;
    if (rtl::FileExists(base + ".TXT"))
        return base + ".TXT";
    return "";
}

int InfoLinesPerPage()
{
    return MenuPage == PageManual ? InfoLinesLargePage : InfoLinesSmallPage;
}

void TMenuText::BuildInfoPage()
{
    const bool manual = IsManual();
    TLine& back = Lines[InfoLine::Back];
    TLine& previous = Lines[InfoLine::PreviousPage];
    TLine& next = Lines[InfoLine::NextPage];
    const bool toInfoMenu = InfoReturnPage == PageInfoMenu;
    const std::string backPage = toInfoMenu ? "03" : "01";
    if (!manual) {
        back.Caption = toInfoMenu ? InLanguage("BACK TO INFO MENU", "ZURÜCK ZUM INFOMENÜ")
                                  : InLanguage("BACK TO MAIN MENU", "ZURÜCK ZUM HAUPTMENÜ");
        previous.Caption = InLanguage("< PAGE", "< SEITE");
        next.Caption = InLanguage("PAGE >", "SEITE >");
    } else {
        next.Caption = InfoPageNumber == ManualLastPage ? InLanguage("OK", "OK") : InLanguage("NEXT", "WEITER");
    }
    back.Spacing = -3;
    const std::string page = (MenuPage < 10 ? "0" : "") + rtl::IntToStr(MenuPage);
    if (!manual) {
        for (int line = InfoLine::Spare; line <= InfoLine::LastText; ++line)
            Lines[line].Spacing = -2;
        Layout("1-01,2-11,3D11,4d11,", "1080,3520,4520,",
               "011-A01" + backPage + ",031-A01" + page + ",041-A01" + page + ",");
    } else {
        next.Spacing = -2;
        next.XOffset = InfoPageNumber == ManualLastPage ? 0 : 9;
        MenuKit->LayoutLinesX("4b10,");
        MenuKit->LayoutLinesY("4552,");
        if (InfoPageNumber != ManualLastPage)
            MenuKit->SetLineProperties("041-A01" + page + ",");
        else
            MenuKit->SetLineProperties(StartAfterManual ? "041-A0100," : "041-A01" + backPage + ",");
        next.HitLeft = rtl::Round(633 * static_cast<double>(ScaleX));
        next.HitRight = rtl::Round(781 * static_cast<double>(ScaleX));
        next.HitTop = rtl::Round(552 * static_cast<double>(ScaleY));
        next.HitBottom = rtl::Round(589 * static_cast<double>(ScaleY));
    }
    std::string unused;
    GetValueText(ValueInfoLines, unused);
    if (previous.State == 2 && next.State == 2) {
        previous.Caption.clear();
        next.Caption.clear();
        Layout("3-10,4-10,", "3000,4000,", "032-A0000,042-A0000,");
    }
}

void TMenuText::GetInfoLines()
{
    const int perPage = InfoLinesPerPage();
    const std::string file = InfoFilePath(InfoPageId, Language);
    // The manual's next-page line is its only way out (also to the level a new
    // player's first START leads to): it is never made inert.
    const bool manual = IsManual();
    if (file.empty()) {
        if (InfoPageId == PageProgramInfo) {
            Lines[InfoLine::NoFileTitle].Caption = GameTitle;
            Lines[InfoLine::NoFileVersion].Caption = Version;
            Layout("5-10,6-10,", "5180,6220,", "054-A0000,064-A0000,");
        }
        Lines[InfoLine::NoFileMessage].Caption = InLanguage("FILE NOT FOUND...", "DATEI NICHT GEFUNDEN...");
        Layout("8-10,", "8320,", "084-A0000,");
        MakeInert({InfoLine::PreviousPage});
        if (!manual)
            MakeInert({InfoLine::NextPage});
        return;
    }
    rtl::TStringList list;
    Encrypt->LoadStrings(file, 1, list, static_cast<int32_t>(DataFileKey), true);
    LayOutInfoText(file, list, perPage);
    TLine& previous = Lines[InfoLine::PreviousPage];
    TLine& next = Lines[InfoLine::NextPage];
    if (InfoPageNumber == 0)
        MakeInert({InfoLine::PreviousPage});
    if (list.Count() < (InfoPageNumber + 1) * perPage + FileHeaderLines && !manual)
        MakeInert({InfoLine::NextPage});
    if (previous.State == 2 && next.State == 2)
        previous.TextLength = next.TextLength = 0;
}
