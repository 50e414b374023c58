/*
 * Checks the breach lookup against the public breach service. Addresses are judged by isValidEmail
 * over the character set of checkAllowed, and breachQuery builds the request. checkBreach sends it
 * through a FakeHttpClient, which gets its answers queued in advance and keeps the requests it was
 * handed. The verdict is encoded by breachTag as "0" for not found, "1:" plus the response for
 * found, or "2" for not tested, and read back by breachStateOfTag and breachResponseOfTag.
 * breachFailureText turns a failure into a message in either language.
 */
#include "passwords/BreachCheck.h"
#include "app/Messages.h"

#include "fakes/FakeHttpClient.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// Going by the cases, an address needs exactly one '@', a non-empty local part, only characters
// that checkAllowed accepts, and a domain of at least five characters. The first '.' of the domain
// must also be followed by at least two more characters.
TEST(BreachCheck, ValidEmailTable) {
    struct Case {
        const char *address;
        bool valid;
    };
    const Case cases[] = {
        {"jan@voorbeeld.nl", true},
        {"a.b-c_d@sub.example.com", true},
        {"x@ab.cd", true},        // domain of 5, the first "." followed by two characters
        {"x@abc.d", false},       // the first "." followed by one character
        {"x@a.b.c", true},        // the first "." followed by three characters
        {"x@abcd", false},        // no "."
        {"x@a.bc", false},        // domain of 4 characters
        {"@voorbeeld.nl", false}, // empty local part
        {"jan", false},
        {"", false},
        {"jan+spam@voorbeeld.nl", false},
        {"jan de vries@voorbeeld.nl", false},
        {"jan@voor@beeld.nl", false},
        {"jan@voorbeeld.nl ", false},
        {"j\xC3\xA1n@voorbeeld.nl", false},
        {"jan@.voorbeeld", true}, // the rule reads only the first "."
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidEmail(c.address), c.valid) << c.address;
    // checkAllowed accepts the empty string, so emptiness is ruled out by isValidEmail alone.
    EXPECT_TRUE(checkAllowed(""));
    EXPECT_TRUE(checkAllowed("Az09-._"));
    EXPECT_FALSE(checkAllowed("a b"));
}

// The request carries exactly two headers, the key first and the User-Agent second. Both values
// are Secrets, so the agent is read through reveal.
TEST(BreachCheck, QueryCarriesKeyAndUserAgent) {
    const Secret key("0123456789abcdef0123456789abcdef");
    const BreachQuery q = breachQuery("jan@voorbeeld.nl", "haveibeenpwned.com", key);
    ASSERT_TRUE(q.request);
    EXPECT_EQ(q.request->url,
              "https://haveibeenpwned.com/api/v3/breachedaccount/jan@voorbeeld.nl?truncateResponse=false");
    ASSERT_EQ(q.request->headers.size(), 2u);
    EXPECT_EQ(q.request->headers[0].name, "hibp-api-key");
    EXPECT_EQ(q.request->headers[0].value, key);
    EXPECT_EQ(q.request->headers[1].name, "User-Agent");
    EXPECT_TRUE(q.request->headers[1].value.reveal().starts_with("Rudavadu/"));

    EXPECT_EQ(breachQuery("jan@localhost.nl", "127.0.0.1:8443", key).request->url.substr(0, 30),
              "https://127.0.0.1:8443/api/v3/");
}

// Nothing is asked when the address, the key or the host is not fit for a request.
TEST(BreachCheck, NoRequestWithoutAddressKeyOrHost) {
    // A one-character key is enough; only an empty Secret gives NoApiKey.
    const Secret key("k");
    struct Case {
        std::string address, host;
        Secret apiKey;
        BreachFailure failure;
    };
    // The long address fails on length alone, since its characters pass. Hosts with '/', '?', '@'
    // or a space are refused before anything is sent.
    const Case cases[] = {
        {"jan+x@voorbeeld.nl", "haveibeenpwned.com", key, BreachFailure::InvalidAddress},
        {std::string(250, 'a') + "@voorbeeld.nl", "haveibeenpwned.com", key, BreachFailure::InvalidAddress},
        {"jan@voorbeeld.nl", "haveibeenpwned.com", Secret(), BreachFailure::NoApiKey},
        {"jan@voorbeeld.nl", "", key, BreachFailure::InvalidHost},
        {"jan@voorbeeld.nl", "evil.example/steal?", key, BreachFailure::InvalidHost},
        {"jan@voorbeeld.nl", "user@evil.example", key, BreachFailure::InvalidHost},
        {"jan@voorbeeld.nl", "host name", key, BreachFailure::InvalidHost},
    };
    for (const Case &c : cases) {
        test::FakeHttpClient client;
        const BreachVerdict v = checkBreach(client, c.address, c.host, c.apiKey);
        EXPECT_EQ(v.state, BreachState::NotTested) << c.address << " " << c.host;
        EXPECT_EQ(v.failure, c.failure) << c.address << " " << c.host;
        EXPECT_TRUE(client.requests.empty());
        // Every refusal is tagged as not tested.
        EXPECT_EQ(breachTag(v), "2");
    }
}

// 200 found, 404 not found; every other answer and every failure to get one leaves the address not tested.
TEST(BreachCheck, VerdictOnEachAnswer) {
    struct Case {
        Result<HttpResponse> answer;
        BreachState state;
        BreachFailure failure;
        std::string tag;
    };
    // 401, 403 and 429 each have their own failure, and 500 and 503 give ServiceError. Any other
    // status, even 204 or a redirect, is UnexpectedStatus, and a failure to connect keeps its own
    // error kind.
    const Case cases[] = {
        {HttpResponse{200, "[{\"Title\":\"Adobe\"}]"}, BreachState::Found, BreachFailure::None,
         "1:[{\"Title\":\"Adobe\"}]"},
        {HttpResponse{404, ""}, BreachState::NotFound, BreachFailure::None, "0"},
        {HttpResponse{401, "{\"statusCode\":401}"}, BreachState::NotTested, BreachFailure::Unauthorized, "2"},
        {HttpResponse{403, ""}, BreachState::NotTested, BreachFailure::Forbidden, "2"},
        {HttpResponse{429, "Rate limit exceeded"}, BreachState::NotTested, BreachFailure::RateLimited, "2"},
        {HttpResponse{500, ""}, BreachState::NotTested, BreachFailure::ServiceError, "2"},
        {HttpResponse{503, ""}, BreachState::NotTested, BreachFailure::ServiceError, "2"},
        {HttpResponse{302, ""}, BreachState::NotTested, BreachFailure::UnexpectedStatus, "2"},
        {HttpResponse{204, ""}, BreachState::NotTested, BreachFailure::UnexpectedStatus, "2"},
        {fail(ErrorCode::NoConnection, "refused"), BreachState::NotTested, BreachFailure::NoConnection, "2"},
        {fail(ErrorCode::TimedOut, "slow"), BreachState::NotTested, BreachFailure::TimedOut, "2"},
        {fail(ErrorCode::Untrusted, "bad cert"), BreachState::NotTested, BreachFailure::Untrusted, "2"},
    };
    for (const Case &c : cases) {
        test::FakeHttpClient client;
        // Exactly one answer is queued per case, and exactly one request must be made for it.
        client.answers.push_back(c.answer);
        const BreachVerdict v = checkBreach(client, "jan@voorbeeld.nl", DefaultBreachHost, Secret("k"));
        EXPECT_EQ(client.requests.size(), 1u);
        EXPECT_EQ(v.state, c.state) << c.tag;
        EXPECT_EQ(v.failure, c.failure) << c.tag;
        // Only a found verdict carries the response body after "1:".
        EXPECT_EQ(breachTag(v), c.tag);
        EXPECT_EQ(breachStateOfTag(breachTag(v)), c.state);
        // Every failure has its own text in both languages, never the "OK" of a clean address.
        const std::string nl = breachFailureText(C_NL, v, "haveibeenpwned.com");
        const std::string uk = breachFailureText(C_UK, v, "haveibeenpwned.com");
        EXPECT_EQ(nl.empty(), c.failure == BreachFailure::None);
        EXPECT_EQ(uk.empty(), c.failure == BreachFailure::None);
        // When the failure comes from an HTTP status, the English text must mention that status,
        // for example "429".
        if (c.answer.ok() && c.failure != BreachFailure::None) {
            EXPECT_NE(uk.find(std::to_string(c.answer->status)), std::string::npos) << uk;
        }
    }
}

// Empty or unknown tags read as not tested. The response is whatever follows "1:", and is empty
// for a tag without it.
TEST(BreachCheck, StateAndResponseOfTags) {
    EXPECT_EQ(breachStateOfTag(""), BreachState::NotTested);
    EXPECT_EQ(breachStateOfTag("2"), BreachState::NotTested);
    EXPECT_EQ(breachStateOfTag("x"), BreachState::NotTested);
    EXPECT_EQ(breachStateOfTag("0"), BreachState::NotFound);
    EXPECT_EQ(breachStateOfTag("1:[]"), BreachState::Found);
    EXPECT_EQ(breachResponseOfTag("1:[{}]"), "[{}]");
    EXPECT_EQ(breachResponseOfTag("1"), "");
    EXPECT_EQ(breachResponseOfTag("0"), "");
}

} // namespace
} // namespace rv
