// Every window of the program under a dark palette and under a larger, wider
// font, as desktops other than the default one set them: each text stands out
// from what lies under it by at least 4.5:1, and each label, check box and
// button is wide and high enough for its text in the font it is drawn with.
#include "LaunchSupport.h"
#include "TextLegibility.h"

#include "platform/threads/ThreadScheduler.h"
#include "platform/ui/Listbox.h"
#include "views/container/ObjectsContainer.h"
#include "views/list/ObjectsList.h"
#include "platform/ui/EditField.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RectControl.h"
#include "platform/ui/StaticText.h"
#include "windows/about/TessaryAbout.h"
#include "windows/info/InfoCanvas.h"
#include "windows/info/InfoWindow.h"
#include "windows/password/EnterPasswordWindow.h"
#include "windows/password/Passwordwindow.h"
#include "windows/prefs/PrefsWindow.h"
#include "windows/viewoptions/ViewOptionsWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

using namespace LaunchSupport;
using namespace TextLegibility;

namespace {
// The main window's toolbar lies in its top 32 pixels.
constexpr int kToolbarBottom = 31;

// The Fusion style's dark colours, as a dark desktop theme hands them over.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(42, 42, 42), text(255, 255, 255), mid(35, 35, 35);
    for (const auto &[role, colour] :
         std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{{QPalette::Window, window},
                                                                       {QPalette::WindowText, text},
                                                                       {QPalette::Base, base},
                                                                       {QPalette::AlternateBase, QColor(66, 66, 66)},
                                                                       {QPalette::ToolTipBase, window},
                                                                       {QPalette::ToolTipText, text},
                                                                       {QPalette::PlaceholderText,
                                                                        QColor(160, 160, 160)},
                                                                       {QPalette::Text, text},
                                                                       {QPalette::Button, window},
                                                                       {QPalette::ButtonText, text},
                                                                       {QPalette::BrightText, QColor(255, 80, 80)},
                                                                       {QPalette::Light, QColor(80, 80, 80)},
                                                                       {QPalette::Midlight, QColor(66, 66, 66)},
                                                                       {QPalette::Mid, mid},
                                                                       {QPalette::Dark, QColor(25, 25, 25)},
                                                                       {QPalette::Shadow, QColor(0, 0, 0)},
                                                                       {QPalette::Highlight, QColor(42, 130, 218)},
                                                                       {QPalette::HighlightedText, QColor(0, 0, 0)},
                                                                       {QPalette::Link, QColor(90, 170, 255)}})
        p.setColor(role, colour);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return p;
}

// A colour scheme as qt6ct stores it (its colors/*.conf): for the active,
// the disabled and the inactive group, one colour per role in the order of
// QPalette::ColorRole, written #AARRGGBB.
QPalette qt6ctPalette(const char *active, const char *disabled, const char *inactive)
{
    QPalette p;
    const std::pair<QPalette::ColorGroup, const char *> groups[] = {{QPalette::Active, active},
                                                                    {QPalette::Disabled, disabled},
                                                                    {QPalette::Inactive, inactive}};
    for (const auto &[group, list] : groups) {
        const QStringList colours = QString::fromLatin1(list).split(QStringLiteral(", "));
        for (int role = 0; role < int(colours.size()); ++role)
            if (role != QPalette::NoRole)
                p.setColor(group, QPalette::ColorRole(role), QColor(colours[role]));
    }
    return p;
}

// qt6ct's "dusk": black text on mid grey windows and fields.
QPalette duskPalette()
{
    return qt6ctPalette("#ff000000, #ff7f7f7f, #ffffffff, #ffcbc7c4, #ff7f7f7f, #ffb8b5b2, #ff000000, #ffffffff, "
                        "#ff000000, #ff7f7f7f, #ff7f7f7f, #ff707070, #ff308cc6, #ffffffff, #ff0000ff, #ffff00ff, "
                        "#ff7f7f7f, #ff000000, #ff7f7f7f, #ff000000, #80000000",
                        "#ffbebebe, #ff7f7f7f, #ffffffff, #ffcbc7c4, #ff7f7f7f, #ffb8b5b2, #ffbebebe, #ffffffff, "
                        "#ffbebebe, #ff7f7f7f, #ff7f7f7f, #ffb1aeab, #ff7f7f7f, #ffffffff, #ff0000ff, #ffff00ff, "
                        "#ff7f7f7f, #ff000000, #ff7f7f7f, #ff000000, #80000000",
                        "#ff000000, #ff7f7f7f, #ffffffff, #ffcbc7c4, #ff7f7f7f, #ffb8b5b2, #ff000000, #ffffffff, "
                        "#ff000000, #ff7f7f7f, #ff7f7f7f, #ff707070, #ff308cc6, #ffffffff, #ff0000ff, #ffff00ff, "
                        "#ff7f7f7f, #ff000000, #ff7f7f7f, #ff000000, #80000000");
}

// A quarter larger than the desktop's font, in the widest family installed of
// those the tests may rely on.
QFont largerFont(const QFont &standard)
{
    const QString sample = QStringLiteral("Require password");
    QFont widest = standard;
    for (const char *family : {"DejaVu Sans Mono", "DejaVu Serif", "DejaVu Sans"}) {
        QFont candidate(QString::fromLatin1(family));
        candidate.setPointSizeF(standard.pointSizeF());
        if (QFontMetrics(candidate).horizontalAdvance(sample) > QFontMetrics(widest).horizontalAdvance(sample))
            widest = candidate;
    }
    widest.setPointSizeF(standard.pointSizeF() * 1.25);
    return widest;
}

enum class Scheme { Standard, Dark, Dusk };
enum class Size { Standard, Larger, ThirteenPoints };

struct Look {
    const char *name;
    Scheme scheme;
    Size size;
};

QPalette paletteOf(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Dark: return darkPalette();
    case Scheme::Dusk: return duskPalette();
    case Scheme::Standard: break;
    }
    return QApplication::style()->standardPalette();
}

class ReadableWindowsTest : public PlacedWindowsLaunchTest, public ::testing::WithParamInterface<Look> {
protected:
    QTemporaryDir place{QDir(TestEnvironment::Home()).filePath(QStringLiteral("itemsXXXXXX"))};
    const QPalette savedPalette = QApplication::palette();
    const QFont savedFont = QApplication::font();
    QStringList faults;

    void SetUp() override
    {
        PlacedWindowsLaunchTest::SetUp();
        QApplication::setPalette(paletteOf(GetParam().scheme));
        if (GetParam().size == Size::Larger)
            QApplication::setFont(largerFont(savedFont));
        if (GetParam().size == Size::ThirteenPoints) {
            QFont thirteen = savedFont;
            thirteen.setPointSizeF(13);
            QApplication::setFont(thirteen);
        }
    }
    void TearDown() override
    {
        QApplication::setPalette(savedPalette);
        QApplication::setFont(savedFont);
        PlacedWindowsLaunchTest::TearDown();
    }

    FolderItemRef item(const QString &name, bool folder)
    {
        const QString path = place.filePath(name);
        if (folder)
            QDir().mkpath(path + QStringLiteral("/inside"));
        else
            WriteBytes(path, QByteArray(20000, 'x'));
        return FolderItem::FromPath(path);
    }

    // Notes each text of the window that does not stand out from what lies
    // under it, or that its control cannot show whole; the extra texts are
    // those the window's own drawings show.
    void check(Window &window, const QString &what, std::vector<ShownText> extra = {})
    {
        QWidget &top = *window.Widget();
        QApplication::processEvents();
        std::vector<ShownText> texts = StandardTexts(top);
        const std::size_t standard = texts.size();
        texts.insert(texts.end(), extra.begin(), extra.end());
        ASSERT_FALSE(texts.empty()) << what.toStdString();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const ShownText &t = texts[i];
            const QString where =
                QStringLiteral("%1, \"%2\" (%3)").arg(what, t.text, t.widget->metaObject()->className());
            // A disabled control's text is meant to recede.
            if (t.widget->isEnabled()) {
                const double contrast = TextContrast(top, *t.widget, t.show);
                if (contrast < 4.5)
                    faults << QStringLiteral("%1: contrast %2").arg(where).arg(contrast, 0, 'f', 2);
            }
            if (const QString cut = Cut(t); !cut.isEmpty())
                faults << QStringLiteral("%1: cut, %2").arg(where, cut);
            // A drawing's place is its own; a control's lies inside what holds it.
            if (const QString past = i < standard ? PastItsHolders(*t.widget, top) : QString(); !past.isEmpty())
                faults << QStringLiteral("%1: cut by its holder, %2").arg(where, past);
        }
    }
};

// The entries that the information window draws in its list, if any.
std::vector<ShownText> infoEntries(InfoWindow &info)
{
    InfoCanvas &canvas = *info.FolderInfo;
    const DictionaryRef shown = canvas.Data;
    if (shown->Count() == 0)
        return {};
    return {{&canvas.Widget(), QStringLiteral("the entries"), [&canvas, shown](bool on) {
                 canvas.Data = on ? shown : NewDictionary();
                 canvas.RefreshImage();
             }}};
}

// The rows of the list view, each on its own, when it is the view shown.
std::vector<ShownText> listRows(MainWindow &w)
{
    Listbox &list = *w.FoldersContainer()->theList();
    if (!list.Widget().isVisibleTo(w.Widget()))
        return {};
    std::vector<ShownText> rows;
    for (int row = 0; row < list.ListCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells << list.Cell(row, column);
        rows.push_back({&list.Widget(), cells.join(QLatin1Char(' ')), [&list, row, cells](bool on) {
                            for (int column = 0; column < list.ColumnCount(); ++column)
                                list.SetCell(row, column, on ? cells[column] : QString());
                        }});
    }
    return rows;
}

// The about box's "Credits…", the last line of its notice, on its own: the
// notice drawn with it and without it.
ShownText creditsLink(TessaryAbout &about)
{
    StaticText &notice = *about.AppCopyrightText;
    const QString whole = notice.Text();
    const QString link = QStringLiteral("Credits\u2026");
    EXPECT_TRUE(whole.endsWith(link)) << whole.toStdString();
    return {&notice.Widget(), link,
            [&notice, whole, link](bool on) { notice.SetText(on ? whole : whole.chopped(link.size())); }};
}

std::shared_ptr<EnterPasswordWindow> openSheet(App &app)
{
    for (int i = 0; i < app.WindowCount(); ++i)
        if (auto *sheet = dynamic_cast<EnterPasswordWindow *>(app.WindowAt(i)); sheet && sheet->IsOpen())
            return std::static_pointer_cast<EnterPasswordWindow>(sheet->shared_from_this());
    return nullptr;
}

void enter(EnterPasswordWindow &sheet, const QString &text)
{
    sheet.PasswordFLD->SetText(QString());
    QTest::keyClicks(&sheet.PasswordFLD->Widget(), text);
    sheet.OkBtn->Push();
}
}

TEST_P(ReadableWindowsTest, EveryTextStandsOutFromWhatLiesUnderItAndFitsItsControl)
{
    const FolderItemRef file = item(QStringLiteral("A file with a long name.txt"), false);
    const FolderItemRef folder = item(QStringLiteral("A folder"), true);
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        w.AddFolderItems({file, folder}, -1, -1);
        ASSERT_EQ(w.ObjectsCount(), 2);
        const auto computed = [] {
            return RunLoopUntil([] { return ThreadScheduler::Instance().LiveCount() == 0; }, 10000);
        };
        for (const int view : {0, 1}) {
            w.FoldersContainer()->SetView(view);
            w.Items().SelectNone();
            w.UpdateInterface();
            check(w, QStringLiteral("the main window in view %1").arg(view), listRows(w));
            // The toolbar's controls, some grown for their texts, leave each
            // other room.
            faults << CoveredInRow(WindowContent(w), 0, kToolbarBottom);
            // A selected row too.
            w.Items().SetSelection({w.Items().Items()->ObjectAt(0)});
            w.UpdateInterface();
            check(w, QStringLiteral("the main window in view %1 with a selection").arg(view), listRows(w));

            // The information window over an item, a folder and both.
            const auto records = w.Items().Items();
            w.MenuFileShowInfo_Action();
            ASSERT_TRUE(a.mInfoWin);
            const struct {
                const char *what;
                std::vector<DragObjectRef> selected;
            } selections[] = {{"a file", {records->ObjectAt(0)}}, {"a folder", {records->ObjectAt(1)}}, {"both", {}}};
            for (const auto &s : selections) {
                if (s.selected.empty())
                    w.Items().SelectAll();
                else
                    w.Items().SetSelection(s.selected);
                w.UpdateInterface();
                ASSERT_TRUE(computed());
                check(*a.mInfoWin, QStringLiteral("Info on %1").arg(QString::fromLatin1(s.what)),
                      infoEntries(*a.mInfoWin));
            }
            a.mInfoWin->Close();

            w.MenuViewShowViewOptions_Action();
            ASSERT_TRUE(a.mOptionsWin);
            check(*a.mOptionsWin, QStringLiteral("View Options of view %1").arg(view));
            a.mOptionsWin->Close();
        }

        for (int pane = 0; pane < PrefsWindow::kPanes; ++pane) {
            a.ShowPrefs(pane);
            ASSERT_TRUE(a.mPrefsWin);
            check(*a.mPrefsWin, QStringLiteral("Preferences pane %1").arg(pane));
        }
        a.mPrefsWin->Close();

        // The sheet that sets the password: its two steps and a mismatch.
        w.SetPasswordCheck(true);
        const auto sheet = openSheet(a);
        ASSERT_TRUE(sheet);
        check(*sheet, QStringLiteral("the password sheet"));
        enter(*sheet, QStringLiteral("one"));
        check(*sheet, QStringLiteral("the password sheet's second step"));
        enter(*sheet, QStringLiteral("two"));
        check(*sheet, QStringLiteral("the password sheet after a mismatch"));
        sheet->CancelBtn->Push();

        const auto prompt = Passwordwindow::Instance(a.Links());
        prompt->Show();
        check(*prompt, QStringLiteral("the launch prompt"));
        prompt->Close();

        const auto about = TessaryAbout::Instance(a.Links());
        about->Show();
        check(*about, QStringLiteral("the about box"), {creditsLink(*about)});
        about->Close();
    };
    dialogs.Answer = MessageDialog::Answer::Alternate;
    app.Run();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, ReadableWindowsTest,
                         ::testing::Values(Look{"dark", Scheme::Dark, Size::Standard},
                                           Look{"dusk", Scheme::Dusk, Size::Standard},
                                           Look{"larger", Scheme::Standard, Size::Larger},
                                           Look{"darkAndLarger", Scheme::Dark, Size::Larger}),
                         [](const ::testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });

// At a 13-point font the toolbar's texts grow (the "Require password" box
// leftward, from the window's right edge): the window widens rather than let
// one control cover another.
class ToolbarRoomTest : public ReadableWindowsTest {};

TEST_P(ToolbarRoomTest, TheToolbarsControlsLeaveEachOtherRoom)
{
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        for (const int view : {0, 1}) {
            w.FoldersContainer()->SetView(view);
            QApplication::processEvents();
            faults << CoveredInRow(WindowContent(w), 0, kToolbarBottom);
        }
    };
    app.Run();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, ToolbarRoomTest,
                         ::testing::Values(Look{"thirteenPoints", Scheme::Standard, Size::ThirteenPoints},
                                           Look{"duskAtThirteenPoints", Scheme::Dusk, Size::ThirteenPoints}),
                         [](const ::testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });
