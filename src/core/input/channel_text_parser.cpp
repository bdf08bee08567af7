/*
 * Reads text names of input channels into raw_input_channel values: joystick axes, hats and
 * buttons, and mouse buttons. It also reads bare 32-bit integers. Each form is one fixed grammar
 * that must match the whole text, with no spaces, since qi::parse runs without a skipper.
 */
#include "core/input/channel_text_parser.h"

#include "core/input/raw_input_channel.h"

#include <boost/optional/optional.hpp>
#include <boost/spirit/include/qi_char.hpp>
#include <boost/spirit/include/qi_int.hpp>
#include <boost/spirit/include/qi_operator.hpp>
#include <boost/spirit/include/qi_parse.hpp>
#include <boost/spirit/include/qi_parse_attr.hpp>
#include <boost/spirit/include/qi_string.hpp>

#include <cstdint>

namespace corvane {

namespace {

namespace qi = boost::spirit::qi;

// Out-of-range numbers fail the parse instead of wrapping.
const qi::int_parser<std::int32_t, 10, 1, -1> number;

// Runs a grammar over the whole text; a grammar that stops early has failed.
template <typename Grammar, typename... Attributes>
bool parse_whole(const std::string& text, const Grammar& grammar, Attributes&... attributes) {
    auto first = text.begin();
    // first reaches the end only when the grammar consumed everything. "joy1.b2x" parses up to the
    // x and is rejected.
    return qi::parse(first, text.end(), grammar, attributes...) && first == text.end();
}

// A trailing s makes a stepped axis whatever the sign. A sign alone makes it digital, and neither
// makes it a full-range axis.
int axis_kind(const boost::optional<char>& sign, const boost::optional<char>& stepped) {
    if (stepped)
        return raw_input_channel::joystick_axis_stepped;
    return sign ? raw_input_channel::joystick_axis_digital : raw_input_channel::joystick_axis_range;
}

// A stepped axis written without a sign means its positive half, and says so when printed,
// so that every parsed axis prints back to a text that reads as itself.
int axis_detail(const boost::optional<char>& sign, const boost::optional<char>& stepped) {
    if (sign)
        return *sign == '+' ? 1 : -1;
    return stepped ? 1 : 0;
}

std::optional<raw_input_channel> parse_joystick_axis(const std::string& text) {
    std::int32_t device = 0;
    std::int32_t index = 0;
    boost::optional<char> sign;
    boost::optional<char> stepped;
    // The shape is joy<device>.a<index>, then an optional + or -, then an optional s, in that
    // order. "joy0.a1-s" is a stepped axis with detail -1; "joy0.a1" is a range axis with detail
    // 0.
    if (!parse_whole(text,
                     qi::lit("joy") >> number >> qi::lit(".a") >> number >>
                         -(qi::char_('+') | qi::char_('-')) >> -qi::char_('s'),
                     device, index, sign, stepped))
        return std::nullopt;
    return raw_input_channel(axis_kind(sign, stepped), device, index, axis_detail(sign, stepped));
}

std::optional<raw_input_channel> parse_joystick_hat(const std::string& text) {
    std::int32_t device = 0;
    std::int32_t index = 0;
    std::int32_t detail = 0;
    // The shape is joy<device>.h<index>.<detail>, and the detail is kept as written.
    if (!parse_whole(text, qi::lit("joy") >> number >> qi::lit(".h") >> number >> qi::lit('.') >> number,
                     device, index, detail))
        return std::nullopt;
    return raw_input_channel(raw_input_channel::joystick_hat, device, index, detail);
}

std::optional<raw_input_channel> parse_joystick_button(const std::string& text) {
    std::int32_t device = 0;
    std::int32_t index = 0;
    if (!parse_whole(text, qi::lit("joy") >> number >> qi::lit(".b") >> number, device, index))
        return std::nullopt;
    return raw_input_channel(raw_input_channel::joystick_button, device, index, 0);
}

std::optional<raw_input_channel> parse_mouse_button(const std::string& text) {
    std::int32_t index = 0;
    if (!parse_whole(text, qi::lit("mouse.b") >> number, index))
        return std::nullopt;
    // Mouse buttons carry no device number in the text and get device 0 and detail 0.
    return raw_input_channel(raw_input_channel::mouse_button, 0, index, 0);
}

} // namespace

std::optional<raw_input_channel> channel_text_parser::parse_device_channel(const std::string& text) {
    // The letter after the device number (a, h or b), or the mouse prefix, tells the forms apart,
    // so at most one of them matches.
    for (const auto parse :
         {&parse_joystick_axis, &parse_joystick_hat, &parse_joystick_button, &parse_mouse_button})
        if (auto channel = parse(text))
            return channel;
    return std::nullopt;
}

std::optional<int> channel_text_parser::parse_int32(const std::string& text) {
    std::int32_t value = 0;
    // Empty text, a stray character or a value outside 32 bits yields nothing.
    if (!parse_whole(text, number, value))
        return std::nullopt;
    return value;
}

} // namespace corvane
