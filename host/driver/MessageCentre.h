// The host's message centre: the window of class "QVR_Trivane_MainMenu" that programs post links to
// their documents to (WM_COPYDATA: identifier 0, the text with its terminating zero, the length counting
// it). A link reads "VRAX:" + program name + "$$" + HTML whose anchor points to
// "vrax://Tamrio/COMPANY/PROGRAM/query/CONDITION"; the centre keeps every link it receives, in order,
// and opens the program on the linked document (SetParams [0, condition] before it is shown) when one is
// chosen. A text that is no such link is kept as it came, marked unreadable, and opens nothing.
#pragma once

#include <functional>
#include <vector>

#include "host/driver/HostEngine.h"
#include "platform/classes/Object.h"

inline constexpr const char* kMessageCentreClass = "QVR_Trivane_MainMenu";

struct TMessageLink {
    HWND sender = 0;
    AnsiString text;     // as received
    AnsiString title;    // the program's name
    AnsiString company;  // "" when the text is no link
    AnsiString program;
    AnsiString condition;  // the document's key condition
    AnsiString summary;    // the link's visible text, the lines joined by " / "

    bool Readable() const { return !program.empty() && !condition.empty(); }
};

// Reads a link's text (program name, anchor and visible text); the fields stay empty when it is none.
TMessageLink ParseMessageLink(const AnsiString& text);

class THostMessageCentre : public TObject {
  public:
    // Registers the window (class kMessageCentreClass, the caption) for the engine's programs.
    THostMessageCentre(THostEngine& engine, const AnsiString& caption = "Trivane");
    ~THostMessageCentre() override;
    THostMessageCentre(const THostMessageCentre&) = delete;
    THostMessageCentre& operator=(const THostMessageCentre&) = delete;

    HWND Handle() const noexcept { return handle_; }
    const std::vector<TMessageLink>& Links() const noexcept { return links_; }
    // Heard after each link received (the shell lists it).
    void SetObserver(std::function<void(const TMessageLink&)> observer) { observer_ = std::move(observer); }

    // Opens the program of link index on its document, for the signed-in user of the link's company.
    // The run's error tells why when it did not open (an unreadable link, another company included).
    std::shared_ptr<TProgramRun> Open(std::size_t index, HWND window = 0);

    void Dispatch(TMessage& message) override;

  private:
    THostEngine& engine_;
    HWND handle_ = 0;
    std::vector<TMessageLink> links_;
    std::function<void(const TMessageLink&)> observer_;
};
