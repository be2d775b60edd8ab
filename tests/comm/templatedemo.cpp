// The template dialog and the template picker in real windows, for a look by hand
// (under Xvfb or on a desktop); built with the tests, not run by them.
//
//   template_demo [--screenshot prefix]
//
// On a fresh copy of the installation it opens the dialog in save mode: make a
// folder and a template there, then the picker finds it by name, as the activity
// editor's "设置模板(&S)" does. With --screenshot it fills a folder with two
// templates itself, saves prefix-dialog.png and prefix-picker.png and quits.

#include "comm/TemplateOpen.h"
#include "comm/TemplateStore.h"
#include "comm/VastrelLookForList.h"

#include "common/RecordPickers.h"
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "platform/Clock.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("save the windows and quit"),
                                        QStringLiteral("prefix"));
    parser.addOption(screenshot);
    parser.process(app);

    TestInstallation installation;
    if (!installation.isValid() || !installation.openDataModule()) {
        QTextStream(stderr) << "no installation\n";
        return 1;
    }
    QTextStream out(stdout);
    RegisterTemplatePicker();

    if (parser.isSet(screenshot)) {
        const QString prefix = parser.value(screenshot);
        int folder = -1;
        QStringList row{QStringLiteral("Name=客户问候"), QStringLiteral("Type=0")};
        if (!SaveTemplateClass(folder, row))
            QTextStream(stderr) << LastDataError() << "\n";
        TVastrel made;
        for (const QString &name : {QStringLiteral("新年问候"), QStringLiteral("生日祝福")}) {
            if (const Result created =
                    TemplateStore::createTemplate(name, folder, Clock::now(), &made);
                !created)
                QTextStream(stderr) << created.error() << "\n";
        }
        TfrmTemplateOpen dialog;
        dialog.SaveMode = true;
        dialog.SetTemplateTypes(7);
        dialog.show();
        auto *range = dialog.findChild<QComboBox *>(QStringLiteral("cbxSearchRange"));
        const int entry = range->findText(QStringLiteral("客户问候"));
        range->setCurrentIndex(entry);
        emit range->activated(entry);
        QApplication::processEvents();
        dialog.grab().save(prefix + QStringLiteral("-dialog.png"));
        TfrmVastrelLookForList *picker = VastrelLookForListWindow();
        picker->show();
        picker->find();
        QApplication::processEvents();
        picker->grab().save(prefix + QStringLiteral("-picker.png"));
        delete picker;
        return 0;
    }

    TfrmTemplateOpen dialog;
    dialog.SaveMode = true;
    dialog.SetTemplateTypes(7);
    if (dialog.exec() == QDialog::Accepted)
        out << "Saved template " << dialog.Template.ID << " " << dialog.Template.Name << " "
            << dialog.Template.Path << "\n";
    out.flush();
    if (const auto picked = RecordPickers::pick(TPickerKind::Template, nullptr))
        out << "Picked template " << picked->id << " " << picked->text << "\n";
    delete frmVastrelLookForList;
    return 0;
}
