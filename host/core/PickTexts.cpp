/*
 * Looks up the pick windows' texts by exact key and returns the column chosen by the upper-cased
 * language: CHT, ENG, or CHS for anything else. The chosen text is converted from UTF-8 to the
 * ANSI code page. PickTextList splits such a text on commas.
 */
#include "host/core/PickTexts.h"

#include <cstring>

#include "host/core/PickErrors.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"

namespace {

struct TPickTextEntry {
    const char* key;
    const char* chs;  // UTF-8
    const char* cht;
    const char* eng;
};

// The "," lists must keep the same item count in every language, and the placeholders must match
// across languages, so one split or one format serves all three.
const TPickTextEntry kTexts[] = {
    {"OK", "确定", "確定", "OK"},
    {"Cancel", "取消", "取消", "Cancel"},
    {"Find", "查找", "查找", "Find"},
    {"Today", "今天", "今天", "Today"},
    {"PriorMonth", "上月", "上月", "Prior"},
    {"NextMonth", "下月", "下月", "Next"},
    {"Date", "日期选择", "日期選擇", "Pick a Date"},
    {"Special", "特殊字符", "特殊字元", "Special Characters"},
    {"Calculator", "计算器", "計算機", "Calculator"},
    {"Clear", "清除", "清除", "Clear"},
    {"Help", "帮助", "說明", "Help"},
    {"NoHelp", "没有安装帮助（%s，主题 %s）。", "沒有安裝說明（%s，主題 %s）。",
     "No help is installed (%s, topic %s)."},
    {"Marked", "已选 %d 笔", "已選 %d 筆", "%d marked"},
    {"Weekdays", "日,一,二,三,四,五,六", "日,一,二,三,四,五,六", "Su,Mo,Tu,We,Th,Fr,Sa"},
    {"Pages", "标点符号,数学符号,单位符号,序号,希腊字母,制表符",
     "標點符號,數學符號,單位符號,序號,希臘字母,製表符",
     "Punctuation,Mathematics,Units,Numbers,Greek,Box Drawing"},
};

}  // namespace

AnsiString PickText(const char* key, const AnsiString& language) {
    for (const auto& e : kTexts) {
        // strcmp makes keys case-sensitive, and the first matching entry wins.
        if (std::strcmp(e.key, key) != 0) continue;
        const AnsiString code = UpperCase(language);
        return Utf8ToAnsi(code == "CHT" ? e.cht : code == "ENG" ? e.eng : e.chs);
    }
    throw EPickError(AnsiString("No pick window text '") + key + "'");
}

std::vector<AnsiString> PickTextList(const char* key, const AnsiString& language) {
    const AnsiString text = PickText(key, language);
    std::vector<AnsiString> items;
    std::size_t start = 0;
    // With <= an empty text gives one empty item. For "a,b": end 1 gives "a", start 2, end npos
    // becomes 3 and gives "b", start 4 ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == AnsiString::npos) end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}
