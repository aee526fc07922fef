#include "LocalServers.h"
#include "TestEnvironment.h"

#include "importing/CalendarSubscriptions.h"
#include "platform/Alerts.h"
#include "platform/DateText.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/SupportReports.h"
#include "support/SupportTexts.h"
#include "support/ui/CrashReporter.h"
#include "support/ui/DebugWindow.h"
#include "support/ui/SendConfigurationSheet.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The crash reporter and the debug window, driven as a student would, sending through the real
// sendmail (msmtp) into a real SMTP server on 127.0.0.1; what arrives is taken apart by Python's
// e-mail parser.
namespace {

using LocalServers::MailSink;

const QByteArray CrashLogBytes = "Quillory 1.0.0 crashed.\n\nSignal:     11 SIGSEGV (segmentation fault)\n"
                                 "Backtrace of the crashing thread:\nquillory(_ZN3Foo3barEv+0x11)[0x1]\n";
const QByteArray AssignmentsBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array/>\n</plist>\n";
const QByteArray PreferencesBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>"
                                    "<key>Last Startup</key><string>2026-11-22 10:00:00 -0500</string></dict>\n</plist>\n";

QString preferencesFile()
{
    return Paths::preferencesFile(QStringLiteral("com.brevandt.Quillory"));
}

// A home with data, preferences and a crash log written after the last start.
QString prepareHome()
{
    TestEnvironment::writeFile(Paths::assignmentsFile(), AssignmentsBytes);
    TestEnvironment::writeFile(Paths::dataFolder() + QStringLiteral("/Syncing Backups/Quillory.tar"), QByteArray(3000, 'x'));
    TestEnvironment::writeFile(preferencesFile(), PreferencesBytes);
    TestEnvironment::writeFile(Paths::crashLog(), CrashLogBytes);
    return DateText::toStoredForm(QFileInfo(Paths::crashLog()).lastModified().addSecs(-60));
}

QByteArray normalisedLines(QByteArray text)
{
    return text.replace("\r\n", "\n");
}

// The files a tar archive holds, unpacked by tar itself.
QMap<QString, QByteArray> unpack(const QByteArray &archive)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("a.tar")));
    file.open(QIODevice::WriteOnly);
    file.write(archive);
    file.close();
    QDir().mkpath(folder.filePath(QStringLiteral("out")));
    QProcess tar;
    tar.start(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-xf"), file.fileName(), QStringLiteral("-C"),
                                               folder.filePath(QStringLiteral("out"))});
    tar.waitForFinished(30000);
    QMap<QString, QByteArray> files;
    const QDir out(folder.filePath(QStringLiteral("out")));
    const QStringList names{QStringLiteral("Quillory/Assignments.plist"), QStringLiteral("Quillory/Syncing Backups/Quillory.tar")};
    for (const QString &name : names)
        if (QFileInfo::exists(out.filePath(name)))
            files.insert(name, TestEnvironment::readFile(out.filePath(name)));
    return files;
}

void expectReportHeaders(const MailSink::Message &message, const QString &subject)
{
    EXPECT_EQ(message.header(QStringLiteral("To")), SupportTexts::ReportAddress);
    EXPECT_EQ(message.recipients, QStringList{SupportTexts::ReportAddress});
    EXPECT_EQ(message.header(QStringLiteral("Subject")), subject);
    EXPECT_EQ(message.header(QStringLiteral("X-Mailer")), QStringLiteral("Apple Message"));
    EXPECT_EQ(message.header(QStringLiteral("Mime-Version")), QStringLiteral("1.0"));
    EXPECT_TRUE(message.header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/mixed")))
        << message.header(QStringLiteral("Content-Type")).toStdString();
    EXPECT_EQ(message.headerCount(QStringLiteral("Subject")), 1);
}

void expectBothAttachments(const MailSink::Message &message)
{
    ASSERT_EQ(message.parts.size(), 3);
    const MailSink::Part &data = message.parts[1];
    EXPECT_EQ(data.filename, QStringLiteral("Quillory"));
    EXPECT_EQ(data.disposition, QStringLiteral("attachment"));
    const QMap<QString, QByteArray> files = unpack(data.bytes);
    EXPECT_EQ(files.value(QStringLiteral("Quillory/Assignments.plist")), AssignmentsBytes);
    EXPECT_EQ(files.value(QStringLiteral("Quillory/Syncing Backups/Quillory.tar")), QByteArray(3000, 'x'));
    const MailSink::Part &preferences = message.parts[2];
    EXPECT_EQ(preferences.filename, QStringLiteral("com.brevandt.Quillory.plist"));
    EXPECT_EQ(preferences.disposition, QStringLiteral("attachment"));
    EXPECT_EQ(preferences.bytes, PreferencesBytes);
}

class ReportWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_sink.start(refusing(), &error)) << error.toStdString();
        ASSERT_TRUE(m_sink.configureSendmail(TestEnvironment::home()));
        qunsetenv("QUILLORY_SENDMAIL");
    }
    virtual bool refusing() const { return false; }

    // Screenshots for a person to look at, when asked for (run under xvfb-run with
    // QT_QPA_PLATFORM=xcb and QUILLORY_SCREENSHOTS set to a folder).
    static void screenshot(QWidget *window, const char *name)
    {
        const QString folder = qEnvironmentVariable("QUILLORY_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    MailSink m_sink;
};

class RefusingServer : public ReportWindows
{
protected:
    bool refusing() const override { return true; }
};

} // namespace

TEST_F(ReportWindows, TheCrashReporterShowsANewLogReadOnlyAndSendsItWithTheDataWhenAsked)
{
    const QString lastStartup = prepareHome();
    CrashReporter reporter;
    ASSERT_TRUE(reporter.checkForCrashLog(Paths::crashLog(), lastStartup));
    ASSERT_TRUE(reporter.isVisible());
    EXPECT_EQ(reporter.problemInformation()->toPlainText().toUtf8(), CrashLogBytes);
    EXPECT_TRUE(reporter.problemInformation()->isReadOnly());

    QTest::keyClicks(reporter.descriptionInformation(), QStringLiteral("I dragged a course onto the calendar."));
    QTest::mouseClick(reporter.sendDataButton(), Qt::LeftButton, {}, QPoint(5, reporter.sendDataButton()->height() / 2));
    ASSERT_TRUE(reporter.sendDataButton()->isChecked());
    screenshot(&reporter, "crash-reporter");
    QTest::mouseClick(reporter.sendButton(), Qt::LeftButton);

    EXPECT_FALSE(reporter.isVisible());
    EXPECT_FALSE(QFileInfo::exists(Paths::crashLog()));
    EXPECT_TRUE(Alerts::takeAsked().isEmpty());
    const QList<MailSink::Message> messages = m_sink.messages();
    ASSERT_EQ(messages.size(), 1);
    expectReportHeaders(messages[0], QStringLiteral("Quillory - Crash Report"));
    ASSERT_FALSE(messages[0].parts.isEmpty());
    EXPECT_EQ(messages[0].parts[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(normalisedLines(messages[0].parts[0].bytes), "I dragged a course onto the calendar.\n\n" + CrashLogBytes);
    expectBothAttachments(messages[0]);
    // Sending touched none of the files it attached.
    EXPECT_EQ(TestEnvironment::readFile(Paths::assignmentsFile()), AssignmentsBytes);
    EXPECT_EQ(UserDefaults().string(QStringLiteral("Last Startup")), QStringLiteral("2026-11-22 10:00:00 -0500"));
}

TEST_F(ReportWindows, CancelSendsNothingAndWithoutTheDataBoxTheReportCarriesNoAttachment)
{
    QString lastStartup = prepareHome();
    {
        CrashReporter reporter;
        ASSERT_TRUE(reporter.checkForCrashLog(Paths::crashLog(), lastStartup));
        QTest::keyClicks(reporter.descriptionInformation(), QStringLiteral("never mind"));
        QTest::mouseClick(reporter.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(reporter.isVisible());
        EXPECT_FALSE(QFileInfo::exists(Paths::crashLog()));
        QTest::qWait(200);
        EXPECT_TRUE(m_sink.messages().isEmpty());
        EXPECT_EQ(TestEnvironment::readFile(Paths::assignmentsFile()), AssignmentsBytes);
    }
    lastStartup = prepareHome();
    CrashReporter reporter;
    ASSERT_TRUE(reporter.checkForCrashLog(Paths::crashLog(), lastStartup));
    QTest::mouseClick(reporter.sendButton(), Qt::LeftButton);
    const QList<MailSink::Message> messages = m_sink.messages();
    ASSERT_EQ(messages.size(), 1);
    expectReportHeaders(messages[0], QStringLiteral("Quillory - Crash Report"));
    ASSERT_EQ(messages[0].parts.size(), 1);
    EXPECT_EQ(normalisedLines(messages[0].parts[0].bytes), "\n\n" + CrashLogBytes);
}

TEST_F(ReportWindows, DeletingPreferencesOrDataAsksFirstAndNoLeavesEverything)
{
    prepareHome();
    DebugWindow window;
    window.show();
    Alerts::queueAnswer(QStringLiteral("No"));
    Alerts::queueAnswer(QStringLiteral("No"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("deletePreferencesButton")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("deleteDataButton")), Qt::LeftButton);
    QList<Alerts::Request> asked = Alerts::takeAsked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].message, QStringLiteral("Delete Preferences?"));
    EXPECT_EQ(asked[0].informativeText,
              QStringLiteral("Are you sure you want to delete all of your preferences?  This cannot be undone."));
    EXPECT_EQ(asked[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(asked[1].message, QStringLiteral("Delete Data?"));
    EXPECT_EQ(asked[1].informativeText, QStringLiteral("Are you sure you want to delete all of your assignments, "
                                                       "courses and textbooks?  This cannot be undone."));
    EXPECT_EQ(TestEnvironment::readFile(preferencesFile()), PreferencesBytes);
    EXPECT_EQ(TestEnvironment::readFile(Paths::assignmentsFile()), AssignmentsBytes);

    Alerts::queueAnswer(QStringLiteral("Yes"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("deletePreferencesButton")), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(preferencesFile()));
    EXPECT_TRUE(QFileInfo::exists(Paths::assignmentsFile()));
    Alerts::queueAnswer(QStringLiteral("Yes"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("deleteDataButton")), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(Paths::dataFolder()));
    // The crash log is neither.
    EXPECT_TRUE(QFileInfo::exists(Paths::crashLog()));
    // Deleting what is gone already does nothing and asks nothing more.
    Alerts::queueAnswer(QStringLiteral("Yes"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("deleteDataButton")), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(Paths::dataFolder()));
    EXPECT_FALSE(QFileInfo::exists(preferencesFile()));

    // With the data go the course calendar subscriptions, which would otherwise take every entry
    // they brought in for deleted by the student and never bring it back; other preferences stay.
    TestEnvironment::writeFile(Paths::assignmentsFile(), AssignmentsBytes);
    TestEnvironment::writeFile(preferencesFile(), PreferencesBytes);
    CalendarSubscriptions::add(QStringLiteral("https://lms.example.edu/feed.ics"));
    Alerts::queueAnswer(QStringLiteral("Yes"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("deleteDataButton")), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(Paths::dataFolder()));
    EXPECT_TRUE(CalendarSubscriptions::load().isEmpty());
    EXPECT_EQ(UserDefaults().string(QStringLiteral("Last Startup")), QStringLiteral("2026-11-22 10:00:00 -0500"));
}

TEST_F(ReportWindows, TheConfigurationGoesOutFromAWorkerWithBothFilesAndSaysSo)
{
    prepareHome();
    DebugWindow window;
    window.show();
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("sendConfigurationButton")), Qt::LeftButton);
    SendConfigurationSheet *sheet = window.sendConfigurationSheet();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->sendConfigurationProgressIndicator()->isVisible());
    EXPECT_FALSE(sheet->sendConfigurationSendingLabel()->isVisible());
    QTest::keyClicks(sheet->sendConfigurationComments(), QStringLiteral("Colours look odd."));

    QSignalSpy finished(&window, &DebugWindow::configurationSendingFinished);
    Alerts::queueAnswer(QStringLiteral("OK"));
    QTest::mouseClick(sheet->sendConfigurationSendButton(), Qt::LeftButton);
    // While the worker sends: turning, read-only, no buttons, and the sheet stays.
    EXPECT_TRUE(window.isSending());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->sendConfigurationProgressIndicator()->isVisible());
    EXPECT_TRUE(sheet->sendConfigurationSendingLabel()->isVisible());
    EXPECT_TRUE(sheet->sendConfigurationComments()->isReadOnly());
    EXPECT_FALSE(sheet->sendConfigurationSendButton()->isEnabled());
    EXPECT_FALSE(sheet->sendConfigurationCancelButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    screenshot(&window, "configuration-sending");
    screenshot(sheet, "configuration-sheet-sending");

    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.first().first().toBool(), true);
    EXPECT_FALSE(sheet->isVisible());
    const QList<Alerts::Request> asked = Alerts::takeAsked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, QStringLiteral("Configuration Sent"));
    EXPECT_EQ(asked[0].informativeText, QStringLiteral("Your configuration has been sent to Brevandt.  Thank you very much."));
    EXPECT_EQ(asked[0].buttons, QStringList{QStringLiteral("OK")});

    const QList<MailSink::Message> messages = m_sink.messages();
    ASSERT_EQ(messages.size(), 1);
    expectReportHeaders(messages[0], QStringLiteral("Quillory - Configuration"));
    EXPECT_EQ(normalisedLines(messages[0].parts[0].bytes), QByteArray("Colours look odd.\n\n -- version 1.0.0 --\n\n"));
    expectBothAttachments(messages[0]);
}

// A server that refuses the mail: the crash report ends silently and still deletes the log, the
// configuration says it failed.
TEST_F(RefusingServer, ARefusedCrashReportEndsSilentlyAndARefusedConfigurationSaysItFailed)
{
    const QString lastStartup = prepareHome();
    {
        CrashReporter reporter;
        ASSERT_TRUE(reporter.checkForCrashLog(Paths::crashLog(), lastStartup));
        QTest::mouseClick(reporter.sendDataButton(), Qt::LeftButton, {}, QPoint(5, reporter.sendDataButton()->height() / 2));
        QTest::mouseClick(reporter.sendButton(), Qt::LeftButton);
        EXPECT_FALSE(reporter.isVisible());
        EXPECT_TRUE(Alerts::takeAsked().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Paths::crashLog()));
        EXPECT_TRUE(m_sink.messages().isEmpty());
        EXPECT_EQ(TestEnvironment::readFile(Paths::assignmentsFile()), AssignmentsBytes);
    }

    DebugWindow window;
    window.show();
    window.showSendConfigurationDialog();
    QSignalSpy finished(&window, &DebugWindow::configurationSendingFinished);
    Alerts::queueAnswer(QStringLiteral("OK"));
    QTest::mouseClick(window.sendConfigurationSheet()->sendConfigurationSendButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.first().first().toBool(), false);
    const QList<Alerts::Request> asked = Alerts::takeAsked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, QStringLiteral("Configuration Sending Failed"));
    EXPECT_EQ(asked[0].informativeText, QStringLiteral("The sending of your configuration failed.  Please verify your "
                                                       "internet connection and try again."));
    EXPECT_EQ(TestEnvironment::readFile(Paths::assignmentsFile()), AssignmentsBytes);
    EXPECT_EQ(TestEnvironment::readFile(preferencesFile()), PreferencesBytes);

    // A mail command that cannot even start fails the same way rather than hanging.
    qputenv("QUILLORY_SENDMAIL", "/nonexistent/sendmail");
    window.showSendConfigurationDialog();
    Alerts::queueAnswer(QStringLiteral("OK"));
    QTest::mouseClick(window.sendConfigurationSheet()->sendConfigurationSendButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
    qunsetenv("QUILLORY_SENDMAIL");
    EXPECT_EQ(finished.last().first().toBool(), false);
    EXPECT_EQ(Alerts::takeAsked().value(0).message, QStringLiteral("Configuration Sending Failed"));
}

TEST_F(ReportWindows, TheConfigurationCarriesNoFeedTokensOrPasswords)
{
    const QString feed = QStringLiteral("https://canvas.example.edu/feeds/calendars/user_Q8ZtoKen42.ics");
    const QVariantMap preferences{
        {QStringLiteral("Calendar Subscriptions"),
         QVariantList{QVariantMap{{QStringLiteral("URL"), feed}},
                      QVariantMap{{QStringLiteral("URL"), QStringLiteral("https://lms.example.edu/calendar/export?authtoken=s3cr3tv4lue&lang=en")}}}},
        {QStringLiteral("Server"), QStringLiteral("ftp://student:hunter2@files.example.edu/planner")},
        {QStringLiteral("Last Startup"), QStringLiteral("2026-11-22 10:00:00 -0500")}};
    TestEnvironment::writeFile(preferencesFile(), PropertyList::toXml(preferences));
    ASSERT_TRUE(SupportReports::sendConfiguration(QStringLiteral("Feeds stopped."), QStringLiteral("1.0.0")));
    const QList<MailSink::Message> messages = m_sink.messages();
    ASSERT_EQ(messages.size(), 1);
    // No data folder: the body and the preferences.
    ASSERT_EQ(messages[0].parts.size(), 2);
    EXPECT_EQ(messages[0].parts[1].filename, QStringLiteral("com.brevandt.Quillory.plist"));
    const QByteArray sent = messages[0].parts[1].bytes;
    for (const char *secret : {"Q8ZtoKen42", "s3cr3tv4lue", "hunter2", "student"})
        EXPECT_FALSE(sent.contains(secret)) << secret;
    const std::optional<QVariant> read = PropertyList::parse(sent);
    ASSERT_TRUE(read);
    const QVariantMap got = read->toMap();
    const QVariantList feeds = got.value(QStringLiteral("Calendar Subscriptions")).toList();
    ASSERT_EQ(feeds.size(), 2);
    EXPECT_EQ(feeds[0].toMap().value(QStringLiteral("URL")), QStringLiteral("https://canvas.example.edu/feeds/calendars/….ics"));
    EXPECT_EQ(feeds[1].toMap().value(QStringLiteral("URL")),
              QStringLiteral("https://lms.example.edu/calendar/export?authtoken=…&lang=…"));
    EXPECT_EQ(got.value(QStringLiteral("Server")), QStringLiteral("ftp://…@files.example.edu/planner"));
    EXPECT_EQ(got.value(QStringLiteral("Last Startup")), preferences.value(QStringLiteral("Last Startup")));
    // The student's own file is left as it was.
    EXPECT_EQ(PropertyList::readFile(preferencesFile())->toMap(), preferences);
}
