#pragma once
#include "core/WindowEnterprise.h"
#include "core/net/SendCheck.h"
#include "core/net/ReplyGrid.h"
#include "platform/CommonDialog.h"
#include "platform/FtpSession.h"

#include <QString>
#include <QMap>
#include <QWidget>

#include <array>
#include <memory>

class KeyedListView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

// 建站向导: the older single-window site builder. Seven steps collect the enterprise's FTP
// account and kind of site, its logo and banner, the fields of the site's lists, an existing home
// page to keep, a site class and style and the upload options; 建站 on the last step builds the
// site on the enterprise's own host with the window's own FTP routines and logs every stage. The
// build, its folders, generator requests and per-user flags are the enterprise's the window was
// opened for: after a login as another enterprise (or a refused one) 建站 builds nothing.
class frmPlumacraft : public QWidget {
    Q_OBJECT
public:
    explicit frmPlumacraft(QWidget* parent = nullptr);
    ~frmPlumacraft() override;

    // The window's state.
    int CurrentStep = 0;          // the step shown, 0 to 6
    bool BuildAllowed = false;    // set by showing step 6, cleared by showing step 5
    QString ClassKey;             // key of the chosen site class
    QString StyleKey;             // key of the chosen site style
    QString ProgramName;          // the executable's name: the working files are named after it
    ReplyGrid LinkPageNames;      // "link.htm": pages fetched as name + ".htm", uploaded as ".asp"
    ReplyGrid FrontPageNames;     // "tefa.htm": likewise
    ReplyGrid PictureNames;       // "images.htm": pictures under their own names
    // The enterprise the window was opened for, with its addressing.
    WindowEnterprise Enterprise;
    // The folders on the host, copied from that addressing at load.
    QString RootFolder, LinkFolder, DataFolder, PictureFolder;
    // The settings as read at load.
    QString FtpServerSetting, FtpUserSetting, PageSizeSetting, StaticSetting;
    int ProgressCount = 0;        // progress ticks of the current build

    // The FTP session of a build: the session (hOpen), whether it holds a connection, and the
    // active flag (between a successful connect and a close).
    std::unique_ptr<FtpSession> hOpen;
    bool hConnection = false;
    bool ActiveSession = false;
    int TransferType = 0;         // the transfer type of every put: binary
    static constexpr int BinaryTransfer = 2;
    static constexpr int ERROR_INTERNET_TIMEOUT = 12002;
    static constexpr int ERROR_INTERNET_EXTENDED_ERROR = 12003;

    // Fills one page-name list ("link.htm", "tefa.htm", "images.htm"); true when it has rows. A
    // list that could not be read is noted with its reason (ListsMissing) until a later load of
    // it succeeds.
    bool LoadPageNames(const QString& page);
    // The page-name lists not read, "page：reason" each: a dynamic site's pages are built only
    // when none is missing (建站 reads them again first).
    QMap<QString, QString> ListsMissing;
    // Fill ListViewCLASS from "class.htm" and ListViewStyle from "style.htm"; true when every row
    // was read.
    bool LoadClassList();
    // Before a build: reads again the lists not read; true when the build the options ask for
    // has every list it uses, else says which are missing and why.
    bool ListsReadForBuild();
    bool LoadStyleList();
    // Shows a step, sets the build-allowed flag on steps 5 and 6, and the navigation buttons.
    void ShowWizardStep(int step);
    void LoadBuildSettings();
    // Stores the account name, the page size (when the lists can use it) and the kind of site,
    // and brings StaticSite up to date.
    void SaveBuildSettings();

    // Builds the site on the enterprise's host: folders, the kept home page, pictures, style
    // sheet, then the pages of a static site or the parts of a dynamic one, each stage logged and
    // counted on the bar. A stage's steps on the host (each change of folder, each upload) all
    // succeed or the build ends with ">建站失败" and a box that says why: nothing is uploaded after
    // a failed step. Keeping the home page and a folder that exists already end nothing.
    void BuildSite();
    // The number of progress ticks that a whole build with the current choices makes.
    int CountBuildSteps() const;
    // Appends a line to the build log and shows its end.
    void AppendBuildLog(const QString& line);
    void TickProgress();

    // The FTP routines of the build.
    // Opens a new session (closing the one held), passive and binary.
    void OpenFtpSession();
    void CloseFtpSession();
    // Connects to txtHost with the typed account, or the demonstration account when the site
    // lives on the demonstration host; nothing while active or without a session.
    void ConnectFtpSite();
    // Each returns whether it succeeded (a folder that is there already counts as made); a failure
    // goes through ErrorOut, which marks the build's session failed.
    bool SetSiteDirectory(const QString& folder);
    bool CreateSiteDirectory(const QString& folder);
    // Uploads into the current folder, whole or not at all; outside a session, and after a failed
    // step, nothing happens and nothing is said. `firstDatabase`: the file is a first site
    // database, whose name the next build chooses anew (a cut file it leaves is not put right).
    bool PutSiteFile(const QString& remoteName, const QString& localPath, bool firstDatabase = false);
    bool RenameSiteFile(const QString& existingName, const QString& newName);
    // Reacts to the error code of a failed routine: the session is marked failed; a server's
    // refusal (and an upload the host holds another number of bytes of) goes into the build log,
    // a server that stopped answering asks whether to end the session.
    void ErrorOut(int dError, const QString& szCallFunction);
    // Appends the server's last reply to the build log: the routine, its code and its text.
    void LogServerReply(const QString& szCallFunction);

    QLabel* imgStep6;                        // "imgStep(6)"
    std::array<QFrame*, 7> fraStep{};
    // Step 0: FTP account and kind of site
    QLineEdit* txtHost;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QCheckBox* checkSTATIC;                  // "动态网站": ticked = dynamic site
    QCheckBox* chkPassive;                   // hidden
    QRadioButton* optBin;                    // hidden
    QRadioButton* optAscii;                  // hidden
    // Step 1: pictures
    QLineEdit* TxtLOGO;
    QPushButton* Command1;
    QLineEdit* TxtBANNER;
    QPushButton* Command3;
    // Step 2: list fields and page size
    QLineEdit* TxtQYLK;
    QLineEdit* TxtPTLK;
    QLineEdit* TxtSVLK;
    QLineEdit* TextPage;
    // Step 3: existing home page
    QCheckBox* CheckOLDPAGE;
    QLineEdit* TxtOLDPAGE;
    // Step 4: class and style
    KeyedListView* ListViewCLASS;
    KeyedListView* ListViewStyle;
    // Step 5: what to upload
    QCheckBox* CheckDB;
    QCheckBox* CheckHTML;
    QCheckBox* CheckDefault;
    QCheckBox* CheckCSS;
    // Step 6: build
    QPlainTextEdit* txtResults;
    QProgressBar* ProgressBar1;

    QWidget* picNav;
    std::array<QPushButton*, 5> cmdNav{};    // 1 退出, 2 上一步, 3 下一步, 4 建站; 0 unused
    CommonDialog dlgFindDB;

    // True while a build runs: the window then neither closes nor starts another build.
    bool Building = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QFrame* newStep(int step);
    void buildAccountStep();
    void buildPictureStep();
    void buildListFieldStep();
    void buildOldPageStep();
    void buildClassStep();
    void buildUploadStep();
    void buildBuildStep();
    void buildNavigation();
    void connectControls();

    void cmdNav_Click(int index);
    void BrowsePicture(QLineEdit* box, const QString& filter);
    void UploadOption_Click(QCheckBox* box, const QString& flag, const QString& warning);

    // The stages of the build after the folders; false when a step of theirs failed.
    bool BuildFolders();
    // Renames the existing home page to "index2.asp"; whatever comes of it, the build goes on.
    void KeepOldPage();
    bool BuildPictures();
    bool BuildStyleSheet();
    bool BuildStaticSite();
    bool BuildDatabase();
    bool BuildPagesAndPictures();
    bool BuildHomePage();
    // Ends a build whose step failed: the log says so, the session is closed, and the box of a
    // failed build tells the stage and why.
    void FailBuild();
    // Logs the line that begins a stage and makes the stage the one a failure names.
    void startStage(const QString& logLine);
    // Fetches a generated page into the working file and uploads it; a page not written (empty
    // or failed) is not uploaded and fails its stage.
    bool PutPage(const QString& address, const QString& remote);
    // The parameters that name the style, the class and the pictures.
    QList<std::pair<QString, QString>> StyleParameters() const;
    // The texts the build's generator requests carry, each with its field, for the check that
    // GBK carries them all.
    TextsToSend GeneratorTexts() const;
    QObject* busyWindow();

    // A step of the FTP routines failed since the session was opened, and why, in the user's
    // words (the host's where it gave them).
    bool FtpFailed = false;
    QString FailureText;
    // The stage of the build running now, as its log line names it ("上传数据"), and why it
    // failed when the FTP host is not the cause (a generated page not fetched); empty otherwise.
    QString Stage;
    QString StageFailure;
    // The files the build's uploads left on the host (one the host would not delete, a copy that
    // is the only one of a file), with what each holds: each is logged when left and named again
    // in one box at the build's end.
    QList<FtpSession::LeftFile> HostLeftovers;
    void TellLeftFiles();
};
