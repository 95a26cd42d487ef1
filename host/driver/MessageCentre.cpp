/*
 * Receives document links that programs send as WM_COPYDATA to a registered top-level window, and
 * keeps them in arrival order. Dispatch bounds and trims the received bytes. ParseMessageLink
 * splits out the title, company, program, condition and visible summary, and the observer hears of
 * each stored link. Open later checks a stored link against the engine's signed-in company, opens
 * its program and hands it the link's condition.
 */
#include "host/driver/MessageCentre.h"

#include "host/driver/DriverErrors.h"
#include "platform/base/SysUtils.h"
#include "platform/base/XmlEscape.h"
#include "platform/classes/Messages.h"

namespace {

// The longest link the centre takes.
constexpr DWORD kMaxLinkBytes = 64u << 10;

// The visible text of HTML: tags dropped, paragraphs as " / ", "&nbsp" as a blank.
AnsiString VisibleText(const AnsiString& html) {
    // e.g. "<p>One</p><p>Two</p>" collects "One / Two / ", and the trimming at the end leaves "One
    // / Two".
    AnsiString text;
    bool inTag = false;
    AnsiString tag;
    for (char c : html) {
        if (c == '<') {
            inTag = true;
            tag.clear();
        } else if (c == '>') {
            inTag = false;
            // Only a closing "</p>" with no attributes adds a separator, and never at the start or
            // right after another separator.
            if (SameText(tag, "/p") && !text.empty() &&
                text.substr(text.size() > 3 ? text.size() - 3 : 0) != " / ")
                text += " / ";
        } else if (inTag) {
            tag += c;
        } else {
            text += c;
        }
    }
    text = StringReplace(text, "&nbsp;", " ", rfReplaceAll);
    // "&nbsp" without its semicolon also becomes a blank; the other entities are unescaped only
    // after the tags are gone.
    text = Trim(XmlUnescaped(StringReplace(text, "&nbsp", " ", rfReplaceAll)));
    // Separators left at either end by empty or trailing paragraphs are stripped.
    while (text.size() >= 2 && text.substr(text.size() - 1) == "/")
        text = Trim(text.substr(0, text.size() - 1));
    while (text.rfind("/", 0) == 0)
        text = Trim(text.substr(1));
    return text;
}

}  // namespace

TMessageLink ParseMessageLink(const AnsiString& text) {
    TMessageLink link;
    link.text = text;
    // Text that does not start with "VRAX:" and contain "$$" keeps only its text, so program and
    // condition stay empty and Readable() is false.
    if (text.rfind("VRAX:", 0) != 0) return link;
    const std::size_t names = text.find("$$");
    if (names == AnsiString::npos) return link;
    // The title runs from after the five characters of "VRAX:" up to the "$$".
    link.title = text.substr(5, names - 5);
    const AnsiString html = text.substr(names + 2);
    const AnsiString prefix = "href=\"vrax://Tamrio/";
    const std::size_t start = html.find(prefix);
    if (start == AnsiString::npos) return link;
    const std::size_t end = html.find('"', start + prefix.size());
    if (end == AnsiString::npos) return link;
    const AnsiString target = html.substr(start + prefix.size(), end - start - prefix.size());
    const std::size_t slash = target.find('/');
    const std::size_t query = target.find("/query/");
    // The first slash must come before "/query/". A target that starts with "/query/" (an empty
    // company) finds both at 0 and is refused.
    if (slash == AnsiString::npos || query == AnsiString::npos || query <= slash) return link;
    // The address's texts are written with their quotes and "<" as entities.
    link.company = XmlUnescaped(target.substr(0, slash));
    link.program = UpperCase(XmlUnescaped(target.substr(slash + 1, query - slash - 1)));
    // 7 is the length of "/query/".
    link.condition = XmlUnescaped(target.substr(query + 7));
    link.summary = VisibleText(html);
    return link;
}

THostMessageCentre::THostMessageCentre(THostEngine& engine, const AnsiString& caption) : engine_(engine) {
    // The window handle has to exist before it can be registered under kMessageCentreClass.
    handle_ = AllocateHWnd(this);
    RegisterTopLevelWindow(handle_, kMessageCentreClass, caption);
}

THostMessageCentre::~THostMessageCentre() {
    // The window is unregistered before its handle is released, the reverse of construction.
    UnregisterTopLevelWindow(handle_);
    DeallocateHWnd(handle_);
}

void THostMessageCentre::Dispatch(TMessage& message) {
    if (message.Msg != WM_COPYDATA) {
        TObject::Dispatch(message);
        return;
    }
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
    // Result 0 refuses the data. A null or empty payload, or one over kMaxLinkBytes, is dropped
    // without storing a link.
    if (!data || !data->lpData || data->cbData == 0 || data->cbData > kMaxLinkBytes) {
        message.Result = 0;
        return;
    }
    AnsiString text(static_cast<const char*>(data->lpData), data->cbData);
    // The length counts the terminating zero; the text ends at the first zero.
    const std::size_t zero = text.find('\0');
    if (zero != AnsiString::npos) text.resize(zero);
    TMessageLink link = ParseMessageLink(text);
    // WParam carries the sender's window handle.
    link.sender = static_cast<HWND>(message.WParam);
    links_.push_back(link);
    // The observer gets the stored element, not the local copy.
    if (observer_) observer_(links_.back());
    message.Result = 1;
}

std::shared_ptr<TProgramRun> THostMessageCentre::Open(std::size_t index, HWND window) {
    // index counts from 0, while the message counts from 1.
    if (index >= links_.size())
        throw EHostDriverError("The message centre has no message " + IntToStr(int(index) + 1));
    const TMessageLink& link = links_[index];
    // A refusal returns a run that was never opened and carries only the program code and the
    // reason.
    auto refused = [&](const AnsiString& why) {
        auto run = std::make_shared<TProgramRun>();
        run->program.code = link.program;
        run->error = why;
        return run;
    };
    if (!link.Readable()) return refused("The message is no link to a document");
    // Company names are compared without case.
    if (!SameText(link.company, engine_.Identity().company))
        return refused("The document belongs to company " + link.company + ", not to " +
                       engine_.Identity().company);
    std::shared_ptr<TProgramRun> run = engine_.OpenProgram(link.program, false, window, 0);
    // A run the engine could not open is returned unchanged, with its own error.
    if (!run->Opened()) return run;
    // The condition is set before the module is shown. If the module refuses the condition, it
    // stays hidden and the run's error is set.
    if (!run->module->SetParams(VarArrayOf({Variant(0), Variant(link.condition)})))
        run->error = "The program " + link.program + " did not take the document's condition";
    else
        run->module->SetVisible(true);
    return run;
}
