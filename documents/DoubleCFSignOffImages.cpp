// The page images a sign-off job carries: the print program renders the document into GIF or JPG files
// under the client folder's "c_temp" folder (a print request whose output is the image kind), named
// after the key values ("-" between them, "*" written as a blank): <keys>.gif, <keys>_2.gif, ... The files
// are packed one after the other into a byte array, their sizes joined by ";".
#include "documents/DoubleCF.h"
#include "platform/base/DateUtils.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/TrivaneINI.h"

namespace {

// The host's answer when the print program is not installed.
constexpr int kPrintProgramMissing = -1;

std::vector<AnsiString> PageFiles(const AnsiString& base, bool jpegToo) {
    std::vector<AnsiString> files;
    for (const char* extension : {".gif", ".jpg"}) {
        if (!jpegToo && AnsiString(extension) == ".jpg") continue;
        for (int page = 1;; ++page) {
            const AnsiString file = base + (page == 1 ? AnsiString() : "_" + IntToStr(page)) + extension;
            if (!FileExists(file)) break;
            files.push_back(file);
        }
        if (!files.empty()) break;
    }
    return files;
}

}  // namespace

bool TfrmDouble::MakeSignOffImages(TSignOffImages& images) {
    images = TSignOffImages();
    TBrokers* broker = Broker();
    AnsiString name;
    for (const AnsiString& key : SignOffKeyTexts())
        name += (name.empty() ? "" : "-") + StringReplace(key, "*", " ", rfReplaceAll);
    const AnsiString base = NativePath(TTrivaneIniC().ClientPath() + "c_temp\\") + name;
    const int attempts = Edition::Is90 ? 2 : 1;
    AnsiString failure;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        for (const AnsiString& old : PageFiles(base, Edition::Is90))
            DeleteFile(old);
        Variant request;
        Variant options;
        BuildKeyRequest(request, options);
        options[0] = Variant("GIF");
        int status = kPrintProgramMissing;
        try {
            status = broker ? broker->ExecWorkPrint(request, options) : kPrintProgramMissing;
        } catch (const std::exception& e) {
            failure = e.what();
            continue;
        }
        if (status == kPrintProgramMissing) {
            // No print program here: the job goes without the pages, and the clerk knows it.
            ShowMessageCode(
                "I", "200010",
                {Format(FormText("sSignOffNoImages", "送签的单据不附表单图片：打印程序%s未安装。"),
                        {PrintProgram()})});
            return true;
        }
        const std::vector<AnsiString> files = PageFiles(base, Edition::Is90);
        if (status != 0 || files.empty()) {
            failure = "print program " + PrintProgram() + " answered " + IntToStr(status) +
                      " and wrote no image " + base + ".gif";
            continue;
        }
        AnsiString stream;
        for (const AnsiString& file : files) {
            const AnsiString bytes = ReadFileBytes(file);
            images.sizes += (images.sizes.empty() ? "" : ";") + IntToStr(static_cast<int>(bytes.size()));
            stream += bytes;
        }
        images.bytes = VarArrayCreate({0, static_cast<int>(stream.size()) - 1}, varByte);
        for (std::size_t i = 0; i < stream.size(); ++i)
            images.bytes[static_cast<int>(i)] = Variant(static_cast<unsigned char>(stream[i]));
        return true;
    }
    if constexpr (Edition::Is90) {
        LogAlert(FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + " " + failure);
        ShowMessage(FormText("sSignOffImageFailed",
                             "送签生成图片失败，请检查相关设置，\r并把log文件发给研发相关人员进行分析！"));
    }
    return false;
}
