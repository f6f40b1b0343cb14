/*
 * Drives the platform widgets through real events: CandyButton clicks by mouse and key, the
 * Ribbon's buttons, tabs and themes, dialogs shown with showOwned, and QtMessageBox. showOwned
 * keeps a dialog parentless, makes the owner's native window its transient parent and disables the
 * owner until every dialog it holds is gone. QtMessageBox::show blocks in a modal loop, so each
 * test answers the box from a zero-delay QTimer::singleShot that fires inside that loop and finds
 * the box through activeModalWidget. Dialogs marked WA_DeleteOnClose are deleted only once posted
 * DeferredDelete events are sent.
 */
#include "platform/ui/Application.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/Ribbon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qtestspontaneevent.h>

using platform::MessageBox;

class WidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void candyButtonClicks_data();
    void candyButtonClicks();
    void ribbonButtonClick_data();
    void ribbonButtonClick();
    void ribbonIgnoresBadAdds();
    void ribbonTheme_data();
    void ribbonTheme();
    void ownedDialogReleasesOwner_data();
    void ownedDialogReleasesOwner();
    void nestedDialogsReleaseOwnerAtLast_data();
    void nestedDialogsReleaseOwnerAtLast();
    void heldOwnerRefusesCloseAndPassesKeyboard();
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void messageBoxKeyboardAfter_data();
    void messageBoxKeyboardAfter();
    void emptyTitleStaysEmpty();
};

// EnterReleaseOnly sends a key release with no press before it, as when focus arrives after Enter
// was pressed elsewhere.
enum class Gesture { Mouse, Return, KeypadEnter, Space, EnterReleaseOnly };

void WidgetsTest::candyButtonClicks_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("mouse") << Gesture::Mouse << true << 1;
    QTest::newRow("mouse, disabled") << Gesture::Mouse << false << 0;
    QTest::newRow("Return") << Gesture::Return << true << 1;
    QTest::newRow("keypad Enter") << Gesture::KeypadEnter << true << 1;
    QTest::newRow("Space") << Gesture::Space << true << 1;
    QTest::newRow("Return, disabled") << Gesture::Return << false << 0;
    // Enter pressed in another control that then moves the focus here must not click.
    QTest::newRow("Enter released without its press") << Gesture::EnterReleaseOnly << true << 0;
}

void WidgetsTest::candyButtonClicks()
{
    QFETCH(Gesture, gesture);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    QWidget window;
    auto* button = new platform::CandyButton(QStringLiteral("&Simpan"), &window);
    button->setGeometry(10, 10, 100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus is given before disabling, since a disabled widget cannot take focus.
    button->setFocus();
    button->setEnabled(enabled);
    QSignalSpy spy(button, &QAbstractButton::clicked);

    switch (gesture) {
    case Gesture::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Gesture::Return:
        QTest::keyClick(button, Qt::Key_Return);
        break;
    case Gesture::KeypadEnter:
        // Keypad Enter arrives as Key_Enter carrying KeypadModifier, unlike the main Return key.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Gesture::Space:
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case Gesture::EnterReleaseOnly:
        QTest::keyRelease(button, Qt::Key_Return);
        break;
    }
    QCOMPARE(spy.count(), clicks);
    // Whatever the gesture, the button must not be left drawn as pressed, the release-only case
    // included.
    QVERIFY(!button->isDown());
}

// Two tabs with ids 1 and 2, each holding one category of the same id; AddCat's second argument
// names the tab and AddButton's second names the category. Refresh comes after all the adds.
static void buildMainRibbon(platform::Ribbon& ribbon)
{
    ribbon.setTheme(1);
    ribbon.setImageList(platform::mainImageList());
    ribbon.setButtonCenter(false);
    ribbon.AddTab(QStringLiteral("1"), QStringLiteral("TRANSAKSI"));
    ribbon.AddTab(QStringLiteral("2"), QStringLiteral("    >>    "));
    ribbon.AddCat(QStringLiteral("1"), QStringLiteral("1"), QString(), false);
    ribbon.AddCat(QStringLiteral("2"), QStringLiteral("2"), QString(), false);
    ribbon.AddButton(QStringLiteral("siswa"), QStringLiteral("1"), QStringLiteral("DATA SISWA"), 33);
    ribbon.AddButton(QStringLiteral("katalogsiswa"), QStringLiteral("1"), QStringLiteral("KATALOG SISWA"), 34);
    ribbon.AddButton(QStringLiteral("kalkulator"), QStringLiteral("2"), QStringLiteral("KALKULATOR"), 18);
    ribbon.AddButton(QStringLiteral("password"), QStringLiteral("2"), QStringLiteral("PASSWORD"), 19);
    ribbon.AddButton(QStringLiteral("pengaturan"), QStringLiteral("2"), QStringLiteral("PENGATURAN"), 25);
    ribbon.Refresh();
}

void WidgetsTest::ribbonButtonClick_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tab");

    QTest::newRow("siswa") << QStringLiteral("siswa") << QStringLiteral("DATA SISWA") << QStringLiteral("1");
    QTest::newRow("katalogsiswa") << QStringLiteral("katalogsiswa") << QStringLiteral("KATALOG SISWA")
                                  << QStringLiteral("1");
    QTest::newRow("kalkulator") << QStringLiteral("kalkulator") << QStringLiteral("KALKULATOR") << QStringLiteral("2");
    QTest::newRow("password") << QStringLiteral("password") << QStringLiteral("PASSWORD") << QStringLiteral("2");
    QTest::newRow("pengaturan") << QStringLiteral("pengaturan") << QStringLiteral("PENGATURAN") << QStringLiteral("2");
}

void WidgetsTest::ribbonButtonClick()
{
    QFETCH(QString, id);
    QFETCH(QString, caption);
    QFETCH(QString, tab);

    platform::Ribbon ribbon;
    ribbon.resize(800, 97);
    buildMainRibbon(ribbon);
    ribbon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
    // buttonIds lists the buttons in the order they were added.
    QCOMPARE(ribbon.buttonIds(),
             (QStringList{QStringLiteral("siswa"), QStringLiteral("katalogsiswa"), QStringLiteral("kalkulator"),
                          QStringLiteral("password"), QStringLiteral("pengaturan")}));

    QAbstractButton* button = ribbon.buttonById(id);
    QVERIFY(button);
    // Each button's object name is its id, so findChild by id finds the same button.
    QCOMPARE(ribbon.findChild<QAbstractButton*>(id), button);
    QVERIFY(!button->icon().isNull());
    // Only the buttons of the current tab are visible; switching to the button's tab must show it.
    QCOMPARE(button->isVisible(), tab == ribbon.currentTab());
    ribbon.setCurrentTab(tab);
    QVERIFY(button->isVisible());

    QSignalSpy spy(&ribbon, &platform::Ribbon::ButtonClick);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // ButtonClick carries the id first and the caption second.
    QCOMPARE(spy.at(0).at(0).toString(), id);
    QCOMPARE(spy.at(0).at(1).toString(), caption);
}

void WidgetsTest::ribbonIgnoresBadAdds()
{
    platform::Ribbon ribbon;
    buildMainRibbon(ribbon);
    // A second button with a taken id is not added; the first keeps its caption, as the last check
    // shows.
    ribbon.AddButton(QStringLiteral("siswa"), QStringLiteral("2"), QStringLiteral("LAIN"), 18); // id taken
    // A category on an unknown tab is not added, so the button placed in it is dropped as well,
    // leaving five.
    ribbon.AddCat(QStringLiteral("9"), QStringLiteral("no such tab"), QString(), false);
    ribbon.AddButton(QStringLiteral("dokter"), QStringLiteral("9"), QStringLiteral("DOKTER"), 1); // no such category
    QCOMPARE(ribbon.buttonIds().size(), 5);
    QVERIFY(!ribbon.buttonById(QStringLiteral("dokter")));

    QSignalSpy spy(&ribbon, &platform::Ribbon::ButtonClick);
    ribbon.buttonById(QStringLiteral("siswa"))->click();
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("DATA SISWA"));
}

void WidgetsTest::ribbonTheme_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("theme");

    QTest::newRow("black") << 0 << 0;
    QTest::newRow("blue") << 1 << 1;
    QTest::newRow("silver") << 2 << 2;
    // Out-of-range values, above or below, fall back to theme 0.
    QTest::newRow("5 is black") << 5 << 0;
    QTest::newRow("-1 is black") << -1 << 0;
}

void WidgetsTest::ribbonTheme()
{
    QFETCH(int, set);
    QFETCH(int, theme);

    platform::Ribbon ribbon;
    platform::Ribbon reference;
    reference.setTheme(theme);
    // Starting from a different theme makes the final setTheme really change something: for
    // expected theme 1 it starts from 2, else from 1.
    ribbon.setTheme(theme == 1 ? 2 : 1); // start from another theme
    ribbon.setTheme(set);
    QCOMPARE(ribbon.Theme(), theme);
    QCOMPARE(ribbon.BackColor(), reference.BackColor());
    QVERIFY(!ribbon.LoadBackground().isNull());
    // The backgrounds must match pixel for pixel with those of a ribbon set straight to the
    // expected theme.
    QCOMPARE(ribbon.LoadBackground().toImage(), reference.LoadBackground().toImage());
    if (theme == 1)
        QCOMPARE(ribbon.BackColor(), QColor(142, 176, 218));
}

enum class CloseBy { Close, Hide, Escape, Reject, Destroy };

void WidgetsTest::ownedDialogReleasesOwner_data()
{
    QTest::addColumn<CloseBy>("closeBy");

    QTest::newRow("close()") << CloseBy::Close;
    QTest::newRow("hide()") << CloseBy::Hide;
    QTest::newRow("Esc") << CloseBy::Escape;
    QTest::newRow("reject()") << CloseBy::Reject;
    QTest::newRow("destroyed") << CloseBy::Destroy;
}

void WidgetsTest::ownedDialogReleasesOwner()
{
    QFETCH(CloseBy, closeBy);

    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // QPointer turns null when the dialog is deleted, which the Destroy case relies on.
    QPointer<QDialog> dialog = new QDialog;
    // The dialog has no parent, so disabling the owner does not disable the dialog or its button.
    auto* inside = new platform::CandyButton(QStringLiteral("OK"), dialog);

    platform::showOwned(dialog, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(!owner.isEnabled());
    QVERIFY(dialog->isEnabled() && inside->isEnabled());
    QVERIFY(!dialog->parent());
    QCOMPARE(dialog->windowHandle()->transientParent(), owner.windowHandle());

    switch (closeBy) {
    case CloseBy::Close:
        dialog->close();
        break;
    case CloseBy::Hide:
        dialog->hide();
        break;
    case CloseBy::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case CloseBy::Reject:
        dialog->reject();
        break;
    case CloseBy::Destroy:
        delete dialog;
        break;
    }
    // After Destroy the pointer is null; in every other case the dialog exists but is hidden.
    QVERIFY(!dialog || !dialog->isVisible());
    QVERIFY(owner.isEnabled());

    // Released once: a later hide leaves an owner disabled by someone else alone.
    if (dialog) {
        // After its release, plain show and hide of the same dialog, and even its deletion, must
        // not enable an owner someone else disabled.
        owner.setEnabled(false);
        dialog->show();
        dialog->hide();
        QVERIFY(!owner.isEnabled());
        delete dialog;
        QVERIFY(!owner.isEnabled());
    }
}

enum class GoneBy { Close, Release, BoxThenClose };
// dialog indexes the dialogs array below; by says how that dialog goes away.
struct Going
{
    int dialog;
    GoneBy by;
};

void WidgetsTest::nestedDialogsReleaseOwnerAtLast_data()
{
    QTest::addColumn<QList<Going>>("steps");
    // Two dialogs shown owned by one window (the exit question over an input
    // dialog), 0 the first shown; the owner is enabled after the last step only.
    QTest::newRow("the later closes first") << QList<Going>{{1, GoneBy::Close}, {0, GoneBy::Close}};
    QTest::newRow("the first closes first") << QList<Going>{{0, GoneBy::Close}, {1, GoneBy::Close}};
    QTest::newRow("the later gives the owner back before it closes")
        << QList<Going>{{1, GoneBy::Release}, {1, GoneBy::Close}, {0, GoneBy::Close}};
    QTest::newRow("a message box over the later one")
        << QList<Going>{{1, GoneBy::BoxThenClose}, {0, GoneBy::BoxThenClose}};
}

void WidgetsTest::nestedDialogsReleaseOwnerAtLast()
{
    QFETCH(QList<Going>, steps);

    QWidget owner;
    owner.resize(400, 300);
    auto* field = new QLineEdit(&owner);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    field->setFocus();
    // QPointers go null once WA_DeleteOnClose deletes a dialog, so a step on a dialog already gone
    // fails.
    QPointer<QWidget> dialogs[2] = {new QDialog, new QDialog};
    for (QWidget* d : dialogs) {
        d->setAttribute(Qt::WA_DeleteOnClose);
        platform::showOwned(d, &owner);
        QVERIFY(QTest::qWaitForWindowExposed(d));
    }
    for (int i = 0; i < steps.size(); ++i) {
        QVERIFY(!owner.isEnabled());
        QWidget* d = dialogs[steps[i].dialog];
        QVERIFY(d);
        switch (steps[i].by) {
        case GoneBy::Release:
            platform::releaseOwner(d);
            break;
        case GoneBy::BoxThenClose:
            // Fires inside the message box's modal loop and clicks its Ok so show returns.
            QTimer::singleShot(0, this, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Ok)->click();
            });
            // The dialog is made active first so the box comes up over it.
            d->activateWindow();
            platform::QtMessageBox().show({QStringLiteral("NIS belum diisi."), QString(), MessageBox::Information,
                                           MessageBox::Ok, MessageBox::Ok});
            // Closing the box alone must leave the owner held by the dialog beneath it.
            QVERIFY(!owner.isEnabled());
            d->close();
            break;
        case GoneBy::Close:
            d->close();
            break;
        }
        // Closing with WA_DeleteOnClose only posts the deletion; sending DeferredDelete events
        // here makes the deletions, and any release they cause, happen before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The owner turns enabled only after the last step. In the three-step row, releasing
        // dialog 1 at step 0 and closing it at step 1 leave it disabled, because dialog 0 still
        // holds it; closing dialog 0 at step 2 enables it.
        QCOMPARE(owner.isEnabled(), i == steps.size() - 1);
    }
    // The control that had the focus has it back.
    QCOMPARE(owner.focusWidget(), field);
}

namespace {

// A window with close handling of its own, as the main window asks whether to end the program.
class ClosingWindow : public QWidget
{
public:
    int closeEvents = 0;

protected:
    // Counts every close event that reaches the widget, then lets the default handling accept it.
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

// A close as the window manager asks it (the close box, Alt+F4): to the native window, spontaneous.
bool closeFromWindowManager(QWidget& window)
{
    // The event is flagged spontaneous and sent to the QWindow rather than the widget, the way a
    // close from the window manager arrives; the result is whether it ended up accepted.
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(window.windowHandle(), &close);
    return close.isAccepted();
}

} // namespace

void WidgetsTest::heldOwnerRefusesCloseAndPassesKeyboard()
{
    ClosingWindow owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QPointer<QDialog> first = new QDialog;
    QPointer<QDialog> second = new QDialog;
    for (QDialog* d : {first.data(), second.data()}) {
        d->setAttribute(Qt::WA_DeleteOnClose);
        platform::showOwned(d, &owner);
        QVERIFY(QTest::qWaitForWindowExposed(d));
    }
    // The dialog shown last ends up active.
    QTRY_COMPARE(QApplication::activeWindow(), second.data());

    // Made active (a click on it), the owner passes the keyboard to the dialog shown last.
    first->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), first.data());
    owner.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), second.data());
    // So does bringing the owner forward.
    first->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), first.data());
    platform::activateWindowOrDialog(&owner);
    QTRY_COMPARE(QApplication::activeWindow(), second.data());

    // Made active while a message box is open over the dialog, the owner does
    // not pass the keyboard to the dialog under the box. (On an X display Qt
    // hands the keyboard a window blocked by the box gets on to the box, before
    // the owner is made active at all; offscreen nothing does, which leaves the
    // owner's own handling to be seen.)
    {
        QWidget* active = nullptr;
        // Runs inside the box's modal loop: waits for the box to become active, makes the owner
        // active, gives it 100 ms to pass the keyboard on, records the active window and then
        // closes the box. If the box never becomes active, active stays null and the test fails.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (QTest::qWaitFor([&] { return QApplication::activeWindow() == box; })) {
                owner.activateWindow();
                QTest::qWait(100);
                active = QApplication::activeWindow();
            }
            box->button(QMessageBox::Ok)->click();
        });
        platform::QtMessageBox().show(
            {QStringLiteral("NIS belum diisi."), QString(), MessageBox::Information, MessageBox::Ok, MessageBox::Ok});
        QVERIFY(active);
        QVERIFY(active != second.data());
    }

    // A close from the window manager does not reach the owner's close handling,
    // and brings the dialog forward.
    first->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), first.data());
    // Refused while the dialogs hold the owner: not accepted, and the owner's closeEvent is never
    // called.
    QVERIFY(!closeFromWindowManager(owner));
    QCOMPARE(owner.closeEvents, 0);
    QVERIFY(owner.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), second.data());

    // Once the dialogs are gone the owner closes and takes the keyboard as any window.
    second->close();
    // With second closed, first still holds the owner, so the close is still refused.
    QVERIFY(!closeFromWindowManager(owner) && owner.closeEvents == 0);
    first->close();
    // Closing the last dialog enables the owner again.
    QVERIFY(owner.isEnabled());
    platform::activateWindowOrDialog(&owner);
    QTRY_COMPARE(QApplication::activeWindow(), &owner);
    // Only now does the close reach closeEvent, once, and hide the owner.
    QVERIFY(closeFromWindowManager(owner));
    QCOMPARE(owner.closeEvents, 1);
    QVERIFY(!owner.isVisible());
}

void WidgetsTest::messageBoxAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<int>("answer");

    // Plain ints are used because the buttons are passed through the test data columns.
    const int yesNo = MessageBox::Yes | MessageBox::No;
    QTest::newRow("Ok, Esc") << int(MessageBox::Ok) << int(MessageBox::NoButton) << int(Qt::Key_Escape) << false
                             << int(MessageBox::Ok);
    // With no Cancel button Esc does nothing; the box stays open and the handler clicks Yes, so
    // the answer is Yes.
    QTest::newRow("Yes/No, Esc does nothing")
        << yesNo << int(MessageBox::No) << int(Qt::Key_Escape) << true << int(MessageBox::Yes);
    QTest::newRow("Yes/No default No, Enter")
        << yesNo << int(MessageBox::No) << int(Qt::Key_Return) << false << int(MessageBox::No);
    QTest::newRow("Yes/No default Yes, Enter")
        << yesNo << int(MessageBox::Yes) << int(Qt::Key_Return) << false << int(MessageBox::Yes);
    // Esc picks Cancel whenever it is offered, even when Ok is the default.
    QTest::newRow("Ok/Cancel, Esc") << int(MessageBox::Ok | MessageBox::Cancel) << int(MessageBox::Ok)
                                    << int(Qt::Key_Escape) << false << int(MessageBox::Cancel);
    QTest::newRow("Yes/No/Cancel, Esc") << (yesNo | MessageBox::Cancel) << int(MessageBox::Yes) << int(Qt::Key_Escape)
                                        << false << int(MessageBox::Cancel);
}

void WidgetsTest::messageBoxAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, key);
    QFETCH(bool, staysOpen);
    QFETCH(int, answer);

    // The padded text must reach the box unchanged, and an empty title must stay empty.
    const MessageBox::Request request{QStringLiteral("        Isikan Username Anda         "), QString(),
                                      MessageBox::Question, MessageBox::Buttons(buttons),
                                      MessageBox::Button(defaultButton)};
    QString shownText;
    // A non-empty starting title makes the empty-title check fail if the handler never saw a box.
    QString shownTitle = QStringLiteral("not shown");
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shownButtons;
    bool stayedOpen = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        shownTitle = box->windowTitle();
        shownIcon = box->icon();
        shownButtons = box->standardButtons();
        // The key goes to whatever widget inside the box has focus, or to the box itself if none
        // does.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(target, Qt::Key(key));
        stayedOpen = box->isVisible();
        if (stayedOpen)
            box->button(QMessageBox::Yes)->click();
    });

    platform::QtMessageBox service;
    const MessageBox::Button result = service.show(request);

    QCOMPARE(shownText, request.text);
    QCOMPARE(shownTitle, QString());
    QCOMPARE(shownIcon, QMessageBox::Question);
    // Each MessageBox button must show as the matching QMessageBox standard button, present or
    // absent.
    QCOMPARE(shownButtons.testFlag(QMessageBox::Yes), request.buttons.testFlag(MessageBox::Yes));
    QCOMPARE(shownButtons.testFlag(QMessageBox::No), request.buttons.testFlag(MessageBox::No));
    QCOMPARE(shownButtons.testFlag(QMessageBox::Cancel), request.buttons.testFlag(MessageBox::Cancel));
    QCOMPARE(shownButtons.testFlag(QMessageBox::Ok), request.buttons.testFlag(MessageBox::Ok));
    QCOMPARE(stayedOpen, staysOpen);
    QCOMPARE(int(result), answer);
}

void WidgetsTest::messageBoxKeyboardAfter_data()
{
    QTest::addColumn<bool>("toDisabledOwner");
    QTest::addColumn<bool>("backToDialog");
    // Where the keyboard goes once the box is gone, as a window manager may give
    // it: the dialog's disabled owner takes no keys, so the dialog has it back;
    // a window the user can work in keeps it.
    QTest::newRow("to the disabled owner") << true << true;
    QTest::newRow("to another enabled window") << false << false;
}

void WidgetsTest::messageBoxKeyboardAfter()
{
    QFETCH(bool, toDisabledOwner);
    QFETCH(bool, backToDialog);

    QWidget owner;
    owner.setObjectName(QStringLiteral("owner"));
    owner.resize(400, 300);
    owner.show();
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QPointer<QDialog> dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    platform::showOwned(dialog, &owner);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QVERIFY(!owner.isEnabled());

    QTimer::singleShot(0, this, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    platform::QtMessageBox().show(
        {QStringLiteral("NIS belum diisi."), QString(), MessageBox::Information, MessageBox::Ok, MessageBox::Ok});
    QWidget* taker = toDisabledOwner ? &owner : &other;
    // Stands in for the window manager handing the keyboard to a window once the box is gone.
    taker->activateWindow();
    // A disabled owner passes the keyboard back to its dialog; an enabled window keeps it.
    QWidget* expected = backToDialog ? dialog.data() : taker;
    QTRY_COMPARE(QApplication::activeWindow(), expected);
    // And it stays there.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), expected);
    // The dialog is still open and has no parent, so it is deleted by hand before the owner goes
    // out of scope.
    delete dialog;
}

void WidgetsTest::emptyTitleStaysEmpty()
{
    // The desktop puts the application's name (by default the executable's) into an empty title.
    QVERIFY(!QCoreApplication::applicationName().trimmed().isEmpty());
    platform::setUpApplication();
    // setUpApplication leaves both names blank, so the desktop has nothing to put into an empty
    // title.
    QCOMPARE(QCoreApplication::applicationName().trimmed(), QString());
    QCOMPARE(QGuiApplication::applicationDisplayName().trimmed(), QString());
    QWidget window;
    window.setWindowTitle(QString());
    window.show();
    QVERIFY(window.windowHandle());
    // The native window's title stays empty, not filled in with a name.
    QCOMPARE(window.windowHandle()->title(), QString());
}

QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
