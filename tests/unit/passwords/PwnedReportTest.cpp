/*
 * Checks the rendering of breach-service answers. parsePwned reads the JSON list into a
 * PwnedReport with a readable flag and the breaches. pwnedHtml writes each breach as tab-indented
 * paragraph lines ending in a carriage return, then the attribution, and can wrap all of it in a
 * whole page. sanitizeDescription filters the description's markup, while the other fields are
 * escaped whole. Recorded answers and pages are read from the test data folder.
 */
#include "passwords/PwnedReport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace rv {
namespace {

// RV_TEST_DATA is the data root given to the test build.
std::string dataFile(const std::string &name) {
    return test::readFile(std::string(RV_TEST_DATA) + "/pwned/" + name);
}

// The fixed tail of every non-empty fragment, in the same tab and carriage-return layout as the
// breach lines.
const std::string Attribution =
    "\t\t<p><i>The information above is provided by <a href=\"https://haveibeenpwned.com\">Have I Been Pwned</a>."
    "</i></p>\r"
    "\t\t<h6>The data is licensed under the <a href=\"https://creativecommons.org/licenses/by/4.0/\">Creative Commons "
    "Attribution 4.0 International License</a>.</h6>\r";

TEST(PwnedReport, RemoveQuotes) {
    // Double quotes go, and each comma gets a space after it, so ",," becomes ", , ".
    EXPECT_EQ(removeQuotes("\"Email addresses\",\"Passwords\""), "Email addresses, Passwords");
    EXPECT_EQ(removeQuotes(""), "");
    EXPECT_EQ(removeQuotes(",,\"\""), ", , ");
}

// The recorded answer for an address in three breaches, as a whole page, byte for byte.
TEST(PwnedReport, MultiBreachAnswerGivesTheRecordedPage) {
    const std::string response = dataFile("multi-breach.json");
    const PwnedReport report = parsePwned(response);
    ASSERT_TRUE(report.readable);
    ASSERT_EQ(report.breaches.size(), 3u);
    EXPECT_EQ(report.breaches[0].title, "Adobe");
    EXPECT_EQ(report.breaches[2].dataClasses->size(), 5u);
    // With the page flag set, the output must match the recorded page byte for byte.
    EXPECT_EQ(pwnedHtml(response, true), dataFile("multi-breach.html"));

    // Without the page around it: the same blocks and attribution.
    const std::string fragment = pwnedHtml(response, false);
    EXPECT_TRUE(fragment.starts_with("\t\t<p><b>Title:</b> Adobe</p>\r")) << fragment.substr(0, 80);
    EXPECT_TRUE(fragment.ends_with(Attribution));
    EXPECT_EQ(fragment.find("<html>"), std::string::npos);
}

// An empty answer gives no attribution either.
TEST(PwnedReport, EmptyAnswerGivesNothing) {
    EXPECT_EQ(pwnedHtml("", true), "");
    EXPECT_EQ(pwnedHtml("", false), "");
}

// Keys that are missing leave their line out; dates without a time stay whole (with the old caption's spelling).
TEST(PwnedReport, MissingKeysLeaveTheirLinesOut) {
    // The second breach's Title is a number, so its Title line is left out. An empty DataClasses
    // list still gives its caption, and the string element gives no block at all.
    const std::string response =
        R"~([{"Title":"Alleen titel"},{"BreachDate":"2020-01-02","ModifiedDate":"2021-02-03",)~"
        R"~("Title":5,"DataClasses":[]},"geen object"])~";
    EXPECT_EQ(pwnedHtml(response, false), "\t\t<p><b>Title:</b> Alleen titel</p>\r"
                                          "\t\t<p><b>Breach Date (Date of hack):</b> 2020-01-02</p>\r"
                                          "\t\t<p><b>Modiefied Date:</b> 2021-02-03</p>\r"
                                          "\t\t<p><b>Compromised data:</b> </p>\r" +
                                              Attribution);
}

// Answers that are not a list of breaches, cut short or hostile: no crash, no markup of theirs.
TEST(PwnedReport, HostileAnswersInjectNoMarkup) {
    // None of these is a list of breach objects: one is cut inside a string, one is an object, one
    // is markup, and one is deeply nested brackets.
    const char *unreadable[] = {
        R"~([{"Title":"Adobe","Description":"<script>alert(1)</script>)~", // an unterminated string
        R"~({"statusCode":401,"message":"Access denied"})~",
        "<html><script>alert(1)</script></html>",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
    };
    for (const char *r : unreadable) {
        const PwnedReport report = parsePwned(r);
        EXPECT_TRUE(report.breaches.empty()) << r;
        const std::string html = pwnedHtml(r, false);
        EXPECT_EQ(html.find("<script"), std::string::npos) << r;
    }
    // An object, even an empty one, is not readable.
    EXPECT_FALSE(parsePwned("{}").readable);

    // AddedDate comes out cut before its 'T' and escaped. The description keeps its link text but
    // loses the script href, and quotes are removed from the data classes as removeQuotes would.
    const std::string response =
        R"~([{"Title":"<script>alert('t')</script>","BreachDate":"<img src=x onerror=alert(1)>",)~"
        R"~("AddedDate":"\"><b>T00","Description":"Read <a href=\"javascript:alert(1)\">this</a><script>x()</script>",)~"
        R"~("DataClasses":["<i>Names</i>","A \"quoted\" one"]}])~";
    const std::string html = pwnedHtml(response, false);
    EXPECT_EQ(html, "\t\t<p><b>Title:</b> &lt;script&gt;alert(&#39;t&#39;)&lt;/script&gt;</p>\r"
                    "\t\t<p><b>Breach Date (Date of hack):</b> &lt;img src=x onerror=alert(1)&gt;</p>\r"
                    "\t\t<p><b>Added Date:</b> &quot;&gt;&lt;b&gt;</p>\r"
                    "\t\t<p><b>Description:</b> Read <a>this</a>&lt;script&gt;x()&lt;/script&gt;</p>\r"
                    "\t\t<p><b>Compromised data:</b> &lt;i&gt;Names&lt;/i&gt;, A quoted one</p>\r" +
                        Attribution);
}

// Only b, i, em, strong, br and a survive, all lower-cased, and br is always written as "<br>". Of
// the attributes, only an a's href is kept, and only when it starts with an http or https scheme
// in any case. A leading space, an encoded scheme or data: removes the href. Open tags are closed
// at the end, misnested ones are closed in order, and stray closings are dropped. A tag cut off at
// the end is escaped. Entities of a recognised form are kept, and any other '&' is escaped.
TEST(PwnedReport, DescriptionKeepsOnlyTheAllowedTags) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain & simple", "plain &amp; simple"},
        {"kept &quot;entities&quot; &amp; &#39; &#x27;", "kept &quot;entities&quot; &amp; &#39; &#x27;"},
        {"<b>b</b><i>i</i><em>em</em><strong>s</strong>a<br>b<br/>c<BR />",
         "<b>b</b><i>i</i><em>em</em><strong>s</strong>a<br>b<br>c<br>"},
        {R"~(<a href="https://x.nl/a?b=1&amp;c=2" target="_blank" rel="noopener">x</a>)~",
         R"~(<a href="https://x.nl/a?b=1&amp;c=2">x</a>)~"},
        {R"~(<A HREF='HTTP://x.nl' onclick='evil()'>x</A>)~", R"~(<a href="HTTP://x.nl">x</a>)~"},
        {R"~(<a href=https://x.nl>x</a>)~", R"~(<a href="https://x.nl">x</a>)~"},
        {R"~(<a href="javascript:alert(1)">x</a>)~", "<a>x</a>"},
        {R"~(<a href="&#106;avascript:alert(1)">x</a>)~", "<a>x</a>"},
        {R"~(<a href=" https://x.nl">x</a>)~", "<a>x</a>"},
        {R"~(<a href="data:text/html,<script>">x</a>)~", "<a>x</a>"},
        {R"~(<a href="https://x.nl/&quot; onmouseover=&quot;alert(1)">x</a>)~",
         R"~(<a href="https://x.nl/&quot; onmouseover=&quot;alert(1)">x</a>)~"},
        {R"~(<a title=">" href="https://x.nl">x</a>)~", R"~(<a href="https://x.nl">x</a>)~"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"<b onclick=\"alert(1)\">x</b>", "<b>x</b>"},
        {"<!-- <script> -->", "&lt;!-- &lt;script&gt; --&gt;"},
        {"</p><p>", "&lt;/p&gt;&lt;p&gt;"},
        {"a < b > c", "a &lt; b &gt; c"},
        {"<b>open", "<b>open</b>"},
        {"<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
        {"stray</b>", "stray"},
        {"<a href=\"https://x.nl\"", "&lt;a href=&quot;https://x.nl&quot;"}, // cut off inside the tag
        {"<b", "&lt;b"},
        {"&", "&amp;"},
        {"&#;&x;&#12345678901;", "&amp;#;&x;&amp;#12345678901;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sanitizeDescription(c.in), c.out) << c.in;
}

} // namespace
} // namespace rv
