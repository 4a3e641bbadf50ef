#include "history/ArchiveLocation_Frm.h"

#include "history/ArchiveLocation_Unt.h"
#include "history/HistoryArchive_Unt.h"
#include "lang/ConstLang_Unt.h"

#include <QApplication>
#include <QThread>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Wide enough for the URL and the hint in either language; the wrapped
// texts take the height they need below it.
constexpr int LocationDialogWidth = 480;

} // namespace

TArchiveLocationDialog::TArchiveLocationDialog(int language, QWidget *parent)
    : QDialog(parent), m_language(language)
{
    setObjectName(QStringLiteral("ArchiveLocationDialog"));
    const auto text = [language](const char *key) { return ConstLang::Text(key, language); };
    setWindowTitle(text("TxtArchiveLocationTitle"));
    auto *column = new QVBoxLayout(this);
    m_file = new QRadioButton(text("TxtArchiveLocationFile"), this);
    m_file->setObjectName(QStringLiteral("rb_ArchiveFile"));
    m_server = new QRadioButton(text("TxtArchiveLocationServer"), this);
    m_server->setObjectName(QStringLiteral("rb_ArchiveServer"));
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("ed_ArchiveUrl"));
    m_url->setPlaceholderText(QStringLiteral("postgresql://user@host:5432/k80x"));
    m_url->setMinimumWidth(LocationDialogWidth);
    auto *hint = new QLabel(text("TxtArchiveLocationHint"), this);
    hint->setWordWrap(true);
    m_test = new QPushButton(text("BtnArchiveLocationTest"), this);
    m_test->setObjectName(QStringLiteral("btn_ArchiveTest"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lbl_ArchiveTestResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(text("TxtOk"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(text("TxtCancel"));
    column->addWidget(m_file);
    column->addWidget(m_server);
    column->addWidget(m_url);
    column->addWidget(hint);
    column->addWidget(m_test, 0, Qt::AlignLeft);
    column->addWidget(m_result);
    column->addWidget(m_buttons);
    // The wrapped texts grow the dialog instead of being cut off.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    const QString setting = ArchiveLocation::Setting();
    const bool server = TArchiveLocation::IsUrl(setting);
    m_server->setChecked(server);
    m_file->setChecked(!server);
    m_url->setText(server ? setting : QString());
    connect(m_file, &QRadioButton::toggled, this, &TArchiveLocationDialog::UpdateControls);
    connect(m_test, &QPushButton::clicked, this, &TArchiveLocationDialog::Test);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TArchiveLocationDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TArchiveLocationDialog::reject);
    UpdateControls();
}

void TArchiveLocationDialog::UpdateControls()
{
    m_url->setEnabled(m_server->isChecked());
    if (!m_testing)
        ShowResult(QString());
}

void TArchiveLocationDialog::ShowResult(const QString &text)
{
    m_result->setText(text);
    m_result->setVisible(!text.isEmpty());
    adjustSize();
}

QString TArchiveLocationDialog::Chosen() const
{
    return m_server->isChecked() ? m_url->text().trimmed() : QString();
}

QString TArchiveLocationDialog::ResultText() const
{
    return m_result->text();
}

bool TArchiveLocationDialog::AskPassword(THistoryArchive &archive, int language, QWidget *parent)
{
    if (!archive.NeedsPassword() || !AskForPassword(archive.Path(), language, parent))
        return false;
    archive.Open();
    return true;
}

bool TArchiveLocationDialog::AskForPassword(const QString &location, int language, QWidget *parent)
{
    bool given = false;
    const QString password = QInputDialog::getText(
        parent, ConstLang::Text("TxtArchiveLocationTitle", language),
        ConstLang::Text("MsgArchivePassword", language).arg(TArchiveLocation::Parse(location).DisplayText()),
        QLineEdit::Password, QString(), &given);
    if (!given || password.isEmpty())
        return false;
    ArchiveLocation::RememberPassword(location, password);
    return true;
}

// The archive is opened on a thread of its own: a server that does not
// answer holds it for the connection time-out, and the window (a history
// read in the background, say) must not wait with it.
void TArchiveLocationDialog::Test()
{
    if (m_testing)
        return;
    const QString location = Chosen();
    const TArchiveLocation parsed = TArchiveLocation::Parse(location);
    if (parsed.IsServer() && !parsed.IsValid()) {
        ShowResult(parsed.ErrorText(m_language));
        return;
    }
    struct TOutcome
    {
        bool needsPassword = false;
        QString text;
    };
    auto outcome = std::make_shared<TOutcome>();
    const int language = m_language;
    QThread *worker = QThread::create([location, language, outcome] {
        THistoryArchive archive(location);
        archive.Open();
        outcome->needsPassword = archive.NeedsPassword();
        outcome->text = archive.IsReady()
                            ? ConstLang::Text("MsgArchiveLocationWorks", language).arg(archive.DisplayName())
                            : archive.ProblemText(language);
    });
    m_testing = true;
    m_test->setEnabled(false);
    ShowResult(ConstLang::Text("MsgArchiveLocationTesting", m_language).arg(parsed.DisplayText()));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, outcome, location] {
        m_testing = false;
        m_test->setEnabled(true);
        if (outcome->needsPassword && AskForPassword(location, m_language, this)) {
            Test();
            return;
        }
        ShowResult(outcome->text);
    });
    worker->start();
}

void TArchiveLocationDialog::accept()
{
    const TArchiveLocation location = TArchiveLocation::Parse(Chosen());
    if (m_server->isChecked() && (!location.IsServer() || !location.IsValid())) {
        m_result->setText(location.IsServer() ? location.ErrorText(m_language)
                                              : ConstLang::Text("MsgArchiveUrlScheme", m_language));
        return;
    }
    ArchiveLocation::SetSetting(Chosen());
    QDialog::accept();
}
