/*
 * Answers a page's request for a window from its address, who asks and how many pop-ups are open.
 */
#include "browser/navigation/window_requests.h"

namespace browser::navigation {

WindowRequest AnswerWindowRequest(std::string_view address, const OwnAddresses& own,
                                  bool fromProgramPage, std::size_t openBefore) {
    // Has to come first, since IsRefusedInPopup refuses the program's address too.
    if (IsProgramAddress(address, own.programScheme))
        return fromProgramPage ? WindowRequest::ToProgram : WindowRequest::Refused;
    if (IsRefusedInPopup(address, own) || openBefore >= MaxOpenPopups)
        return WindowRequest::Refused;
    return WindowRequest::Open;
}

}  // namespace browser::navigation
