#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// Keys as the set-up application passes them to every window: Alt with a key
// types nothing, AltGr types what it gives, and the window still sees the key.
class KeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void altTypesNothing_data();
    void altTypesNothing();
    void captionLetterStillClicks();
    void nextTabStopIn_data();
    void nextTabStopIn();
};

namespace {

// Counts the presses of one key that reach a window's key preview over its controls.
class KeyPreview : public QObject
{
public:
    explicit KeyPreview(int key) : m_key(key) {}
    int presses = 0;
    Qt::KeyboardModifiers modifiers;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_key) {
            ++presses;
            modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        }
        return false;
    }

private:
    int m_key;
};

QString content(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<QAbstractSpinBox*>(w))
        return e->text();
    if (auto* e = qobject_cast<QComboBox*>(w))
        return e->currentText();
    return QString();
}

QWidget* makeField(const QString& kind, QWidget* parent)
{
    if (kind == u"line"_s)
        return new QLineEdit(parent);
    if (kind == u"text"_s)
        return new QTextEdit(parent);
    if (kind == u"plain"_s)
        return new QPlainTextEdit(parent);
    if (kind == u"spin"_s) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(0, 999999);
        spin->setValue(12);
        return spin;
    }
    if (kind == u"date"_s) {
        auto* date = new QDateEdit(QDate(2013, 12, 5), parent);
        date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        return date;
    }
    auto* combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("AKTIF"), QStringLiteral("SEMUA"), QStringLiteral("TIDAK")});
    combo->setEditable(kind == u"combo"_s);
    return combo; // "list": a combo box that picks an entry by its first letter
}

} // namespace

void KeysTest::initTestCase()
{
    platform::setUpApplication();
}

void KeysTest::altTypesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text"); // as the X server's keyboard gives it
    QTest::addColumn<QString>("after");

    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // X11 gives AltGr as the group switch, with no Alt.
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    QTest::newRow("line, Alt+S") << u"line"_s << int(Qt::Key_S) << alt << u"s"_s << QString();
    QTest::newRow("line, Alt+T") << u"line"_s << int(Qt::Key_T) << alt << u"t"_s << QString();
    QTest::newRow("line, Alt+Shift+S") << u"line"_s << int(Qt::Key_S) << (alt | Qt::ShiftModifier) << u"S"_s
                                       << QString();
    QTest::newRow("line, Alt+1") << u"line"_s << int(Qt::Key_1) << alt << u"1"_s << QString();
    QTest::newRow("line, S") << u"line"_s << int(Qt::Key_S) << Qt::KeyboardModifiers() << u"s"_s << u"s"_s;
    QTest::newRow("line, AltGr+Q") << u"line"_s << int(Qt::Key_At) << altGr << u"@"_s << u"@"_s;
    QTest::newRow("line, AltGr+Shift+E") << u"line"_s << int(0x20ac) << (altGr | Qt::ShiftModifier) << u"€"_s << u"€"_s;
    // Where AltGr comes as Ctrl+Alt (a remote desktop's keyboard, say).
    QTest::newRow("line, Ctrl+Alt as AltGr")
        << u"line"_s << int(Qt::Key_At) << (alt | Qt::ControlModifier) << u"@"_s << u"@"_s;
    QTest::newRow("text, Alt+S") << u"text"_s << int(Qt::Key_S) << alt << u"s"_s << QString();
    QTest::newRow("text, AltGr+Q") << u"text"_s << int(Qt::Key_At) << altGr << u"@"_s << u"@"_s;
    QTest::newRow("plain, Alt+K") << u"plain"_s << int(Qt::Key_K) << alt << u"k"_s << QString();
    QTest::newRow("plain, AltGr+Q") << u"plain"_s << int(Qt::Key_At) << altGr << u"@"_s << u"@"_s;
    QTest::newRow("spin, Alt+5") << u"spin"_s << int(Qt::Key_5) << alt << u"5"_s << u"12"_s;
    QTest::newRow("spin, 5") << u"spin"_s << int(Qt::Key_5) << Qt::KeyboardModifiers() << u"5"_s << u"125"_s;
    QTest::newRow("date, Alt+1") << u"date"_s << int(Qt::Key_1) << alt << u"1"_s << u"05-12-2013"_s;
    QTest::newRow("combo, Alt+S") << u"combo"_s << int(Qt::Key_S) << alt << u"s"_s << u"AKTIF"_s;
    QTest::newRow("list, Alt+S") << u"list"_s << int(Qt::Key_S) << alt << u"s"_s << u"AKTIF"_s;
    QTest::newRow("list, S") << u"list"_s << int(Qt::Key_S) << Qt::KeyboardModifiers() << u"s"_s << u"SEMUA"_s;
}

void KeysTest::altTypesNothing()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* w = makeField(field, &window);
    layout->addWidget(w);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    w->setFocus();
    // The cursor at the end of what the box holds, where typing adds to it.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->findChild<QLineEdit*>()->end(false);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->lineEdit()->end(false);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    KeyPreview preview(key);
    focus->installEventFilter(&preview);

    QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(key), text, modifiers);
    QCOMPARE(content(w), after);
    // The window's own key handling sees the key once, as pressed.
    QCOMPARE(preview.presses, 1);
    QCOMPARE(preview.modifiers, modifiers);
}

// A caption's "&" letter is the control's Alt shortcut: it still works with the keyboard in a text box.
void KeysTest::captionLetterStillClicks()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* typed = new QLineEdit(&window);
    auto* label = new QLabel(QStringLiteral("&Nama"), &window);
    auto* name = new QLineEdit(&window);
    label->setBuddy(name);
    auto* button = new QPushButton(QStringLiteral("&Go"), &window);
    for (QWidget* w : {static_cast<QWidget*>(typed), static_cast<QWidget*>(label), static_cast<QWidget*>(name),
                       static_cast<QWidget*>(button)})
        layout->addWidget(w);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typed->setFocus();
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::keyClick(typed, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1);
    QCOMPARE(typed->text(), QString());

    typed->setFocus();
    QTest::keyClick(typed, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(typed->text(), QString());
    QCOMPARE(name->text(), QString());
}

void KeysTest::nextTabStopIn_data()
{
    // Controls "a" to "e" inside a page, in tab order, and "x" outside it
    // between "b" and "c"; the walk starts from "a".
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("noTab"); // taking the keyboard by a click only
    QTest::addColumn<QString>("found"); // empty: none
    QTest::newRow("the next") << u""_s << u""_s << u""_s << u"b"_s;
    QTest::newRow("the next hidden") << u"b"_s << u""_s << u""_s << u"c"_s;
    // As two neighbouring commands whose rights went together.
    QTest::newRow("the next two hidden") << u"bc"_s << u""_s << u""_s << u"d"_s;
    QTest::newRow("hidden, disabled, no Tab") << u"b"_s << u"c"_s << u"d"_s << u"e"_s;
    // The control it starts from is gone too, as a command hidden under a dialog.
    QTest::newRow("all but the last hidden, itself too") << u"abcd"_s << u""_s << u""_s << u"e"_s;
    QTest::newRow("none left") << u"bcd"_s << u"e"_s << u""_s << u""_s;
}

// The control that takes the keyboard when the one that had it cannot: never
// one the user cannot see or use, nor one outside the page.
void KeysTest::nextTabStopIn()
{
    QFETCH(QString, hidden);
    QFETCH(QString, disabled);
    QFETCH(QString, noTab);
    QFETCH(QString, found);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new QWidget(&window);
    auto* inPage = new QVBoxLayout(page);
    QHash<QChar, QWidget*> controls;
    for (const QChar name : u"abcde"_s) {
        QWidget* w = name == u'a' || name == u'd' ? static_cast<QWidget*>(new QPushButton(QString(name), page))
                                                  : static_cast<QWidget*>(new QLineEdit(page));
        w->setObjectName(QString(name));
        inPage->addWidget(w);
        controls.insert(name, w);
    }
    auto* outside = new QLineEdit(&window);
    layout->addWidget(page);
    layout->addWidget(outside);
    const QList<QWidget*> order{controls[u'a'], controls[u'b'], outside,
                                controls[u'c'], controls[u'd'], controls[u'e']};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QChar name : hidden)
        controls[name]->hide();
    for (const QChar name : disabled)
        controls[name]->setEnabled(false);
    for (const QChar name : noTab)
        controls[name]->setFocusPolicy(Qt::ClickFocus);

    QWidget* next = platform::nextTabStopIn(page, controls[u'a']);
    QCOMPARE(next ? next->objectName() : QString(), found);
}

QTEST_MAIN(KeysTest)
#include "tst_keys.moc"
