#include "web/master_css.h"

namespace korva::web {

// thead and tfoot are plain row groups: litehtml 0.6 stacks the cells of a header or footer
// group on top of each other. A footer therefore stays where the page writes it.
const char* const kMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3,
h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, article, section,
nav, aside, main, figure, figcaption, details, summary, hgroup { display: block; }
head, style, script, title, meta, link, noscript, template, base { display: none; }
html { color: black; font-family: sans-serif; }
body { margin: 8px; }
p, blockquote, ul, ol, dl, figure, pre { margin: 1em 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: .83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: .67em; margin: 2.33em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address, dfn { font-style: italic; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
ul, ol, menu, dir { padding-left: 40px; }
ul ul, ol ul, ul ol, ol ol { margin-top: 0; margin-bottom: 0; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { margin-left: 40px; }
a[href] { color: #0645ad; text-decoration: underline; }
img { display: inline-block; max-width: 100%; height: auto; }
br { display: block; }
hr { display: block; border: 1px inset #999; margin: .5em 0; }
table { display: table; border-spacing: 2px; }
thead, tbody, tfoot { display: table-row-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
input, button, select, textarea, object, embed, iframe, video, audio, canvas, svg { display: none; }
a.korva-embed { display: block; max-width: 100%; margin: 8px 0; background-color: #1b1b1b;
  color: #ffffff; text-align: center; text-decoration: none; overflow: hidden; }
a.korva-embed span.korva-play { display: block; font-family: sans-serif; font-size: 32px;
  line-height: 44px; color: #ffffff; }
a.korva-embed span.korva-host { display: block; font-family: sans-serif; font-size: 13px;
  line-height: 20px; color: #bdbdbd; }
)";

}  // namespace korva::web
