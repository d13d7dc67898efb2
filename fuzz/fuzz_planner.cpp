// calendar.txt and todos.txt on arbitrary bytes, the event text and time
// parsers, and the text input on arbitrary UTF-16 units. A saved list loads back whole and saves to the same
// bytes; typed text is always UTF-8 within its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "planner/calendar.h"
#include "planner/text_input.h"
#include "planner/todos.h"

namespace {

template <typename Parse, typename Format>
void round_trip(std::string_view input, Parse parse, Format format) {
    const std::string saved = format(parse(input).items);
    const auto again = parse(saved);
    if (again.partial || format(again.items) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvane::planner;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    round_trip(input, parse_calendar, format_calendar);
    round_trip(input, parse_todos, format_todos);

    // Times of the day stay within the day; a parsed time leaves a title that
    // is the rest of the text.
    if (const std::optional<int> t = parse_time(input)) {
        if (*t < 0 || *t >= kMinutesPerDay) std::abort();
    }
    const EventText event = parse_event_text(input);
    for (const std::optional<int>& t : {event.start, event.end}) {
        if (t && (*t < 0 || *t >= kMinutesPerDay)) std::abort();
    }
    if (event.end && !event.start) std::abort();
    if (event.start) {
        if (event.title.empty() || !input.ends_with(event.title)) std::abort();
    } else if (event.title != input) {
        std::abort();
    }

    TextInput field(kEventTitleLimit);
    for (size_t i = 0; i + 1 < size; i += 2) {
        field.on_unit(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        if (field.length() > field.limit() || !halvane::is_valid_utf8(field.text())) std::abort();
    }
    return 0;
}
