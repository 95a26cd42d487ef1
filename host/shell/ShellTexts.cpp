/*
 * Holds every shell text in three languages in one table indexed by TShellText, and picks the
 * entry for a language code. Rows must stay in the enum's order. The static_assert only checks
 * that the counts match, so a row out of place shows the wrong text without any error.
 * ShellNotificationText maps five notification codes onto their texts, and ShellLanguage reads the
 * client settings anew on each call.
 */
#include "host/shell/ShellTexts.h"

#include <iterator>

#include "platform/base/HostContract.h"
#include "runtime/TrivaneINI.h"

namespace {

struct TTexts {
    const char* chs;
    const char* cht;
    const char* eng;
};

// In the order of TShellText.
constexpr TTexts kTexts[] = {
    {"未登录", "未登入", "Not signed in"},
    {"已登录：%1 - 公司 %2，数据库 %3（服务器：%4）", "已登入：%1 - 公司 %2，資料庫 %3（伺服器：%4）",
     "Signed in: %1 - company %2, database %3 (server: %4)"},
    {"程序", "程式", "Program"},
    {"名称", "名稱", "Name"},
    {"系统", "系統", "System"},
    {"模块", "模組", "Module"},
    {"已安装", "已安裝", "installed"},
    {"打开(&O)", "開啟(&O)", "&Open"},
    {"就绪", "就緒", "Ready"},
    {"%1 个程序", "%1 個程式", "%1 programs"},
    {"正在打开 %1 ...", "正在開啟 %1 ...", "Opening %1 ..."},
    {"%1：未打开", "%1：未開啟", "%1: not opened"},
    {"Trivane - 登录", "Trivane - 登入", "Trivane - Sign in"},
    {"用户(&U)：", "使用者(&U)：", "&User:"},
    {"密码(&P)：", "密碼(&P)：", "&Password:"},
    {"公司(&C)：", "公司(&C)：", "&Company:"},
    {"数据库(&D)：", "資料庫(&D)：", "&Database:"},
    {"示范用户：DS（系统管理员）、CHEN、LIN、WU、ZHAO、QIAN；\n密码为小写用户名加 "
     "\"-demo\"（ds-demo、chen-demo ...）",
     "示範使用者：DS（系統管理員）、CHEN、LIN、WU、ZHAO、QIAN；\n密碼為小寫使用者名稱加 "
     "\"-demo\"（ds-demo、chen-demo ...）",
     "Demo users: DS (administrator), CHEN, LIN, WU, ZHAO, QIAN;\n"
     "each one's password is the user in lower case and \"-demo\" (ds-demo, chen-demo, ...)"},
    {"确定", "確定", "OK"},
    {"取消", "取消", "Cancel"},
    {"登录失败", "登入失敗", "Sign-in failed"},
    {"程序 %1 未能打开", "程式 %1 未能開啟", "The program %1 did not open"},
    {"本进程内，%1", "本程式內，%1", "in process, %1"},
    {"已创建", "已建立", "created"},
    {"已显示", "已顯示", "shown"},
    {"已隐藏", "已隱藏", "hidden"},
    {"已释放", "已釋放", "destroyed"},
    {"已关闭", "已關閉", "closed"},
    {"错误", "錯誤", "Error"},
    {"消息中心", "訊息中心", "Message centre"},
    {"时间", "時間", "Time"},
    {"作业", "作業", "Program"},
    {"公司", "公司", "Company"},
    {"单据", "單據", "Document"},
    {"打开单据", "開啟單據", "Open document"},
};

static_assert(std::size(kTexts) == static_cast<std::size_t>(TShellText::OpenDocument) + 1);

}  // namespace

QString ShellTr(TShellText text, const AnsiString& language) {
    // The enum's numeric value is the row index, which is why the table order must match the enum.
    const TTexts& t = kTexts[static_cast<int>(text)];
    // Only the exact codes CHS and CHT choose Chinese; anything else, including an empty or
    // lower-case code, gives English.
    const char* chosen = language == "CHS" ? t.chs : language == "CHT" ? t.cht : t.eng;
    return QString::fromUtf8(chosen);
}

QString ShellNotificationText(int code, const AnsiString& language) {
    switch (code) {
        case HOST_NOTIFY_CREATED:
            return ShellTr(TShellText::Created, language);
        case HOST_NOTIFY_SHOWN:
            return ShellTr(TShellText::Shown, language);
        case HOST_NOTIFY_HIDDEN:
            return ShellTr(TShellText::Hidden, language);
        case HOST_NOTIFY_DESTROYED:
            return ShellTr(TShellText::Destroyed, language);
        case HOST_NOTIFY_CLOSED:
            return ShellTr(TShellText::Closed, language);
        default:
            // Other codes print as hexadecimal padded to three digits: 31 gives 0x01f, and 4096
            // gives 0x1000.
            return QString("0x%1").arg(code, 3, 16, QChar('0'));
    }
}

AnsiString ShellLanguage() {
    // A fresh settings object is read on each call, so the result follows the settings as they
    // stand now.
    return TTrivaneIniC().Language();
}
