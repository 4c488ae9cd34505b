// Every character the main window shows, in both languages, is drawn by the
// font its widget uses (with the font's fallbacks), so no text is a row of boxes
// on a desktop that has only the fonts the package depends on.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <set>

#include "app/CVantrelDlg.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "platform/ui/UiLanguage.h"

namespace {

// what a widget shows, with the font that draws it
struct ShownText {
    QString text;
    QFont font;
};

std::vector<ShownText> ShownTexts(QWidget& window) {
    std::vector<ShownText> shown{{window.windowTitle(), window.font()}};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) shown.push_back({b->text(), b->font()});
        if (auto* l = qobject_cast<QLabel*>(w)) shown.push_back({l->text(), l->font()});
        if (auto* g = qobject_cast<QGroupBox*>(w)) shown.push_back({g->title(), g->font()});
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) shown.push_back({c->itemText(i), c->font()});
        if (auto* t = qobject_cast<QTableView*>(w))
            for (int col = 0; col < t->model()->columnCount(); ++col)
                shown.push_back({t->model()->headerData(col, Qt::Horizontal).toString(), t->horizontalHeader()->font()});
    }
    return shown;
}

// the characters no font of the widget's fallback chain can draw
QString Undrawable(const std::vector<ShownText>& shown, int& chineseCount) {
    std::set<char32_t> missing;
    for (const auto& s : shown) {
        QFontMetrics metrics(s.font);
        for (char32_t c : s.text.toUcs4()) {
            if (c >= 0x4e00 && c <= 0x9fff) ++chineseCount;
            if (c > 0x20 && !metrics.inFontUcs4(c)) missing.insert(c);
        }
    }
    QString text;
    for (char32_t c : missing) text += QString::fromUcs4(&c, 1);
    return text;
}

TEST(QtFontCoverage, MainWindowTextsHaveGlyphsInBothLanguages) {
    qttest::OffscreenApplication application;
    hosts::qt::QtHost host;
    app::CVantrelDlg mainWindow(host, platform::DiscoverySettings{});
    struct Seen {
        QString missing;
        int chinese = 0;
    } chinese, english;
    QTimer::singleShot(0, [&] {
        hosts::qt::DialogWindow* window = host.topWindow();
        auto switchTo = [&](int item) {
            window->model().findAs<platform::ui::ComboBox>(app::kLanguageCombo)->select(item);
            host.dispatch(*window, app::kLanguageCombo, platform::ui::Event::SelectionChanged);
            window->sync();
        };
        switchTo(0);
        chinese.missing = Undrawable(ShownTexts(*window), chinese.chinese);
        switchTo(1);
        english.missing = Undrawable(ShownTexts(*window), english.chinese);
        window->close();
    });
    mainWindow.runModal();
    platform::ui::UiLanguage = 0;
    platform::ui::EnglishWindowTexts = false;

    // the check means something only where the window shows Chinese
    EXPECT_GT(chinese.chinese, 50);
    EXPECT_EQ(chinese.missing.toStdString(), "") << "characters drawn as boxes";
    EXPECT_EQ(english.missing.toStdString(), "") << "characters drawn as boxes";
}

}  // namespace
