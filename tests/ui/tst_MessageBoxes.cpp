/*
 * Drives the application's MessageBoxes with loaded language tables and checks what the real modal
 * windows show and return. Each test first queues an action with onModal and then makes the
 * blocking call. Once the modal window is up, the action runs from the event loop. It records
 * titles, labels or button texts into locals captured by reference, then answers with a click or
 * Enter, which lets the call return. Language tables come from loaded, which lays a language file
 * over the default texts. The file dialog tests also check which folder each save dialog opens in
 * across calls on one MessageBoxes object.
 */
#include "texts/ULanguage.h"
#include "ui/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The real boxes and file dialogs read their titles, buttons and labels from the text table,
// so they follow the chosen language.
class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void boxesInTheChosenLanguage_data();
    void boxesInTheChosenLanguage();
    void saveDialogInTheChosenLanguage();
    void enterTakesTheDefault_data();
    void enterTakesTheDefault();
    void dialogsRememberTheFolderOfEachKind();
};

namespace {

// Runs action on the next modal window once it is shown; a guard closes it if action does not,
// so a test never hangs.
void onModal(const std::function<void(QWidget*)>& action) {
    // A zero timer fires only once the blocking call has entered its own event loop; if no modal
    // window exists yet, the check is queued again, so it polls on each pass until one appears.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            onModal(action);
            return;
        }
        // The guard uses the modal window as its context, so it is dropped if that window is gone
        // first; an action that finds nothing to press still ends the blocking call within five
        // seconds.
        QTimer::singleShot(5000, modal, &QWidget::close);
        action(modal);
    });
}

QStringList buttonTexts(QWidget* window) {
    QStringList texts;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        texts << b->text();
    // Sorting makes the list independent of layout order, which is why each data row gives its
    // buttons alphabetically, such as Ja before Nein.
    texts.sort();
    return texts;
}

LangTexts loaded(const QString& language) {
    LangTexts texts;
    // Defaults are set first and the language file is read over them; an empty language skips the
    // file and keeps only the defaults.
    texts.Set_Default_Texts();
    if (!language.isEmpty())
        texts.Read_Language_File(QStringLiteral(QUORVIN_BIN_DIR "/LANGUAGE/") + language +
                                 QStringLiteral(".lng"));
    return texts;
}

} // namespace

void TestMessageBoxes::boxesInTheChosenLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("answer");
    QTest::newRow("no table: English") << ""
                                       << "question"
                                       << "Confirm" << QStringList{"No", "Yes"} << "No" << false;
    QTest::newRow("English question") << "English"
                                      << "question"
                                      << "Confirm" << QStringList{"No", "Yes"} << "Yes" << true;
    QTest::newRow("Italiano question") << "Italiano"
                                       << "question"
                                       << "Conferma" << QStringList{"No", "Sì"} << "Sì" << true;
    QTest::newRow("Deutsch question")
        << "Deutsch"
        << "question"
        << "Bestätigen" << QStringList{"Ja", "Nein"} << "Nein" << false;
    QTest::newRow("Italiano error") << "Italiano"
                                    << "error"
                                    << "Errore" << QStringList{"OK"} << "OK" << false;
    QTest::newRow("Deutsch warning") << "Deutsch"
                                     << "warning"
                                     << "Warnung" << QStringList{"OK"} << "OK" << false;
}

void TestMessageBoxes::boxesInTheChosenLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QString, pressed);
    QFETCH(bool, answer);
    const LangTexts texts = loaded(language);
    // An empty language passes no table at all, and the first row checks that the boxes then still
    // show English titles and buttons.
    MessageBoxes boxes(language.isEmpty() ? nullptr : &texts);
    QString seenTitle;
    QStringList seenButtons;
    onModal([&](QWidget* box) {
        seenTitle = box->windowTitle();
        seenButtons = buttonTexts(box);
        // Only a button whose text equals pressed is clicked; if none matches, the box stays open
        // until the guard in onModal closes it.
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            if (b->text() == pressed) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
    });
    // Error and warning return no answer, so answered stays false for them, which is what their
    // rows expect.
    bool answered = false;
    if (kind == QLatin1String("question"))
        answered = boxes.question(QStringLiteral("<b>Pump 2</b>?"));
    else if (kind == QLatin1String("error"))
        boxes.error(QStringLiteral("x"));
    else
        boxes.warning(QStringLiteral("x"));
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(answered, answer);
}

void TestMessageBoxes::saveDialogInTheChosenLanguage() {
    QTemporaryDir dir;
    const LangTexts texts = loaded(QStringLiteral("Deutsch"));
    MessageBoxes boxes(&texts);
    QString title;
    QStringList labels;
    QStringList buttons;
    onModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
        }
        // Enter in its file-name box, which holds the proposed name.
        QApplication::setActiveWindow(dialog);
        // keyClick needs a target, and focus arrives only after activation is processed, so this
        // waits for a focus widget rather than pressing at once.
        QVERIFY(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const QString chosen = boxes.saveFileName(dir.path(), QStringLiteral("Plant.xml"),
                                              QStringLiteral("PROFINET XML (*.xml)"));
    QCOMPARE(title, QStringLiteral("Speichern"));
    QVERIFY2(labels.contains(QStringLiteral("Dateiname:")), qPrintable(labels.join('|')));
    QVERIFY2(labels.contains(QStringLiteral("Suchen in:")), qPrintable(labels.join('|')));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Speichern")}));
    // Accepting the proposed name unchanged joins it to the start folder given as the first
    // argument.
    QCOMPARE(chosen, dir.path() + QStringLiteral("/Plant.xml"));
}

// The generated main needs only the class declaration, so the slots defined below still run.
QTEST_MAIN(TestMessageBoxes)
// Enter on a question presses its default button: Yes for a plain question, No where Yes
// would destroy work.
void TestMessageBoxes::enterTakesTheDefault_data() {
    QTest::addColumn<bool>("destroysWork");
    QTest::addColumn<bool>("answer");
    QTest::newRow("question") << false << true;
    QTest::newRow("confirm") << true << false;
}

void TestMessageBoxes::enterTakesTheDefault() {
    QFETCH(bool, destroysWork);
    QFETCH(bool, answer);
    const LangTexts texts = loaded(QStringLiteral("Deutsch"));
    MessageBoxes boxes(&texts);
    onModal([](QWidget* box) {
        QApplication::setActiveWindow(box);
        QVERIFY(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const QString text = QStringLiteral("Zeile 3 löschen?");
    // The row picks the method, so the same text and the same Enter key must give true from
    // question and false from confirm.
    QCOMPARE(destroysWork ? boxes.confirm(text) : boxes.question(text), answer);
}

// A save dialog opens where the last file of its kind was saved in this run; another kind
// and the open dialog keep their own folders.
void TestMessageBoxes::dialogsRememberTheFolderOfEachKind() {
    QTemporaryDir dir;
    const QString project = dir.path() + QStringLiteral("/project");
    const QString exports = dir.path() + QStringLiteral("/exports");
    QVERIFY(QDir().mkpath(project) && QDir().mkpath(exports));
    // No table is passed here, because only the folder choice is checked, not the texts.
    MessageBoxes boxes;
    QStringList openedIn;
    const auto typeAndEnter = [&](const QString& name) {
        // The action copies name because typeAndEnter returns before the timer fires; openedIn is
        // captured by reference, which stays valid because each saveFileName call blocks until the
        // action has run.
        onModal([&openedIn, name](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            openedIn << QDir(dialog->directory()).absolutePath();
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
            QWidget* box = QApplication::focusWidget();
            // Ctrl+A selects the proposed name in the focused box, so the typed text replaces it
            // rather than being added to it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, name);
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    const QString csv = QStringLiteral("CSV files (*.csv)");
    // The first csv dialog opens in project, the start folder given, but the full path typed puts
    // the file into exports.
    typeAndEnter(exports + QStringLiteral("/table.csv"));
    QCOMPARE(boxes.saveFileName(project, QStringLiteral("table.csv"), csv),
             exports + QStringLiteral("/table.csv"));
    // A bare name is taken relative to the folder the dialog shows, so this save, started from
    // project again, lands in exports only if that folder was remembered for csv.
    typeAndEnter(QStringLiteral("again.csv"));
    QCOMPARE(boxes.saveFileName(project, QStringLiteral("table.csv"), csv),
             exports + QStringLiteral("/again.csv"));
    typeAndEnter(QStringLiteral("report.pdf"));
    QCOMPARE(boxes.saveFileName(project, QStringLiteral("report.pdf"),
                                QStringLiteral("PDF document (*.pdf)")),
             project + QStringLiteral("/report.pdf"));
    // The third entry shows that the pdf dialog ignored the csv folder and opened in the folder it
    // was given.
    QCOMPARE(openedIn, (QStringList{project, exports, project}));
}

#include "tst_MessageBoxes.moc"
