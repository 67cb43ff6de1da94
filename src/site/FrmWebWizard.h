#pragma once
#include "core/WindowEnterprise.h"
#include "core/net/SendCheck.h"
#include "core/net/GetFtp.h"
#include "core/net/ReplyGrid.h"
#include "site/GeneratorPages.h"

#include <QString>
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
class QToolButton;
class QTreeWidgetItem;

// 注册建站向导: the enterprise registers with the service, then has its web site built on its
// own FTP host. Eight steps, one frame each, walked with 上一步 and 下一步; a ninth frame holds
// the connection settings and can be called up on any step. The page and picture lists and
// the styles come from the central service's generator folder.
class FrmWebWizard : public QWidget {
    Q_OBJECT
public:
    explicit FrmWebWizard(QWidget* parent = nullptr);

    // The window's state.
    int CurrentStep = 0;          // the step shown, 0 to 7
    bool FinishAllowed = false;   // whether 完成 is enabled
    QString StyleKey;             // key of the chosen site style
    QString PageClass;            // the page class the generators are sent
    QString WorkBaseName;         // the executable's name: the working files are named after it
    int TransferType = 0;         // the FTP transfer type of the uploads: binary
    int ProgressCount = 0;        // progress steps done in the current build
    ReplyGrid LinkPageNames;      // "link.asp": pages fetched as name + ".htm", uploaded as ".asp"
    ReplyGrid FrontPageNames;     // "tefa.asp": likewise
    ReplyGrid PictureNames;       // "images.asp": pictures under their own names
    // The FTP session of the last build, kept until the next build or the window's unload.
    std::unique_ptr<GetFtp> Ftp;
    // True while a build runs: the window then neither closes nor starts another build.
    bool Building = false;

    // The binary type of the FTP transfer flags.
    static constexpr int BinaryTransfer = 2;

    // A flag of the settings section of `enterprise`'s user number; empty when it has none. The
    // site builders keep what they uploaded there, each for the enterprise it builds for.
    static QString UploadFlag(const WindowEnterprise& enterprise, const QString& key);
    static void SetUploadFlag(const WindowEnterprise& enterprise, const QString& key, const QString& value);
    // The name of `enterprise`'s site database on the host: the stored one ("AutoREG"), or a new
    // one.
    static QString SiteDatabaseName(const WindowEnterprise& enterprise);

    // The enterprise the wizard works for: the one logged in when it opened, or the one its own
    // registration made. Its registration, every stage of a build (generator requests, the pages
    // and the database name, every upload) and the per-user flags are that enterprise's, whoever
    // logs in meanwhile.
    const WindowEnterprise& enterprise() const { return enterprise_; }

    // The entry actions of a step, then its frame and the navigation buttons.
    void SetStep(int step);
    void SetNavButtons(int step);
    void LoadSettings();
    // Stores the wizard's settings and brings the settings kept in memory up to date.
    void SaveSettings();
    // Unticks the upload options whose part the user's site already holds.
    void UncheckUploadedOptions();

    // Appends a line to the build log, after letting waiting events run.
    void AddLogLine(const QString& text);
    void StepProgress();
    // The number of progress steps that a build with the current choices makes.
    int CountBuildSteps() const;

    // The styles of the generator folder (at load).
    bool LoadStyleList();

    QLabel* imgStep6;                        // "imgStep(6)"
    std::array<QFrame*, 10> FraStep{};

    // Registration
    std::array<QLineEdit*, 8> TxtField0{};
    QToolButton* Command6;                   // hosting plans (hidden)
    QToolButton* Command7;                   // industries
    // FTP account and kind of site
    QLineEdit* txtHost;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    std::array<QRadioButton*, 2> OptionSTATIC{};
    QFrame* FrameST;
    QCheckBox* CheckST;
    QFrame* Frame1;
    QCheckBox* chkPassive;
    QRadioButton* optBin;
    QRadioButton* optAscii;
    // What to upload
    QCheckBox* CheckDB;
    QCheckBox* CheckHTML;
    QCheckBox* CheckDefault;
    QCheckBox* CheckCSS;
    // Pictures
    QLineEdit* TxtLOGO;
    QPushButton* Command1;
    QLineEdit* TxtBANNER;
    QPushButton* Command3;
    // List fields and page size
    QLineEdit* TxtQYLK;
    QLineEdit* TxtPTLK;
    QLineEdit* TextPage;
    // Site style
    KeyedListView* ListViewStyle;
    // Build
    QPlainTextEdit* txtResults;
    QProgressBar* ProgressBar1;
    // Closing page
    std::array<QRadioButton*, 2> OptionServer{};
    // Connection settings
    std::array<QRadioButton*, 3> OptionAccessTYPE{};
    QLineEdit* TextHttpProxyIP;
    QLineEdit* TextHttpProxyPORT;
    QLineEdit* TextFtpProxyIP;
    QLineEdit* TextFtpProxyPORT;
    QPushButton* Command5;                   // 保存
    // Start options (never shown)
    QCheckBox* CheckAutoDial;
    QCheckBox* CheckAutoPeer;
    QCheckBox* CheckViewPict;

    QWidget* picNav;
    QPushButton* Command8;                   // 连接设置
    std::array<QPushButton*, 5> cmdNav{};    // 1 退出, 2 上一步, 3 下一步, 4 完成; 0 unused

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRegistrationStep();
    void buildAccountStep();
    void buildUploadStep();
    void buildPictureStep();
    void buildListFieldStep();
    void buildStyleStep();
    void buildBuildStep();
    void buildClosingStep();
    void buildConnectionStep();
    void buildStartOptionStep();
    QFrame* newStep(int step);
    void buildNavigation();
    void connectControls();

    void cmdNav_Click(int index);
    void Command8_Click();
    void Command5_Click();
    void OptionSTATIC_Click(int index);
    void UploadOption_Click(QCheckBox* box, const QString& flag, const QString& warning);
    void BrowsePicture(QLineEdit* box, const QString& filter);
    void Command7_Click();
    void ListViewStyle_ItemClick(QTreeWidgetItem* item);

    // The window whose pointer shows the hourglass while the wizard waits for the central
    // service: the main window, which holds the wizard and shows the pointer also while the
    // wizard is being made and not shown yet.
    QObject* busyWindow();
    // Whether the build the options ask for uploads the pages and pictures the lists name.
    bool BuildUsesLists() const;

    // The registration of step 0 (its checks, the request, the local copies): true when the
    // wizard may go on.
    bool RegisterStep();
    // Fills step 0 with the registered data of the wizard's enterprise; when they cannot be read
    // whole, says why, and step 0 sends nothing until a load has succeeded.
    void LoadEnterprise();
    // Reads the three lists of step 5; a list that could not be read is told with its reason,
    // and the build does not start until a later visit of step 5 has read them all.
    void LoadBuildLists();
    // Builds the site on the enterprise's FTP host: folders, pictures, style sheet, then the
    // pages of a static site or the parts of a dynamic one, each stage logged and counted on
    // the bar. A stage's steps on the host (each change of folder, each upload) all succeed or
    // the build ends with ">建站失败": nothing is uploaded after a failed step.
    void BuildSite();
    // The stages of the build after the folders; false when a step on the host failed.
    bool BuildPictures();
    bool BuildStyleSheet();
    bool BuildStaticSite();
    bool BuildDatabase();
    bool BuildPagesAndPictures();
    bool BuildHomePage();
    // Ends a build whose step failed: the log says why and so, the session is closed, and the
    // box of a failed build tells the stage and why.
    void FailBuild();
    // Why the build failed: the page's reason, else the FTP host's words (or what became of the
    // connection).
    QString FailureReason() const;
    // The log's lines of a failed build: why, then ">建站失败".
    void LogFailure();
    // Logs the line that begins a stage and makes the stage the one a failure names.
    void startStage(const QString& logLine);
    // The one box of a failed build: the stage, and the page's or the FTP host's reason.
    void TellFailure();
    // Ends a whole build.
    void FinishBuild();
    // Uploads a local file into the session's current folder under `remote`, in the window's
    // transfer type; false when the upload or an earlier FTP step of the build failed.
    bool PutFile(const QString& remote, const QString& local);
    // Fetches a generated page into the working file and uploads it; a page not written (empty
    // or failed) is not uploaded.
    bool PutPage(const QString& address, const QString& remote);
    // The generator parameters that name the style, the page class and the pictures.
    GeneratorPages::Parameters StyleParameters() const;
    // The texts the build's generator requests carry, each with its field, for the check that
    // GBK carries them all.
    TextsToSend GeneratorTexts() const;

    // The enterprise the wizard was opened under, or the one its registration made (its
    // addressing as entering step 1 rebuilds it): 下一步 after another login (or a refused one)
    // registers, builds and stores nothing, and says why.
    WindowEnterprise enterprise_;
    // The enterprise the last accepted registration of step 0 made.
    WindowEnterprise registered_;
    // Step 0's boxes hold the enterprise's registration as read (or a new one the user types):
    // only then does 下一步 send them as its registration.
    bool enterpriseLoaded_ = true;
    // The lists of step 5 that its last visit could not read, each with its reason; the build
    // uploads a dynamic site's pages only when none is missing.
    QStringList listsMissing_;

    // The stage of the build running now, as its log line names it ("上传数据").
    QString Stage;
    // The files the build's uploads left on the host (one the host would not delete, a copy that
    // is the only one of a file), with what each holds; each is logged when left and named again
    // in the box at the build's end.
    QList<FtpSession::LeftFile> HostLeftovers;
    // Logs the files the session has left on the host since the last call.
    void NoteLeftFiles();

    // Why the stage failed when the FTP host is not the cause (a generated page not fetched, a
    // picture's name the host cannot take); empty otherwise.
    QString StageFailure;
    // The upload under way is that of a first site database (no name stored): the next build
    // chooses another name, so a cut file it leaves on the host is not put right by that build.
    bool FirstDatabase = false;
};
