// make_help_pages: turns a program's Markdown documents into the HTML pages
// its Help menu opens. Run by the build (cmake/CelvanHelp.cmake):
//
//   make_help_pages <program name> <output folder> <topic>=<file.md>...
//
// Each topic (introduction, contents, terms, ...) becomes <topic>.html; an
// index.html listing every heading and every term set in bold (**Gap Fix**)
// of every page, in alphabetical order, is made beside them. Headings and
// bold terms get ids, so the index and the table of contents at the top of
// the contents page link to where they stand; a link to one of the
// given Markdown files is pointed at its page. Tables, strikethrough and
// bare addresses are read as on the code hosts the documents are written
// for. Raw HTML in a document is left out of the page.
//
// Exit status 0 when every page was written; otherwise a message names the
// file that failed and the status is 1.

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Heading {
    int level = 0;
    std::string text;
    std::string id;
};

struct Page {
    std::string topic;  // file name without ".html"
    std::string source;
    std::string title;
    std::string body;  // rendered HTML, headings and bold terms with ids
    std::vector<Heading> headings;
    std::vector<Heading> terms;  // the bold terms, level 0
};

std::string escape_html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string label_of(const std::string& topic) {
    std::string label = topic;
    if (!label.empty()) {
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    }
    return label;
}

// Lower case letters and digits joined by '-', unique within the page.
std::string make_id(const std::string& text, std::set<std::string>& used) {
    std::string id;
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0) {
            if (gap && !id.empty()) {
                id += '-';
            }
            id += static_cast<char>(std::tolower(c));
            gap = false;
        } else if (c == ' ' || c == '-' || c == '_' || c == '.' || c == '/') {
            gap = true;
        }
    }
    if (id.empty()) {
        id = "section";
    }
    std::string unique = id;
    for (int n = 2; used.count(unique) != 0; ++n) {
        unique = id + "-" + std::to_string(n);
    }
    used.insert(unique);
    return unique;
}

std::string plain_text(cmark_node* node) {
    std::string text;
    cmark_iter* iter = cmark_iter_new(node);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* n = cmark_iter_get_node(iter);
        if (event == CMARK_EVENT_ENTER && (cmark_node_get_type(n) == CMARK_NODE_TEXT ||
                                           cmark_node_get_type(n) == CMARK_NODE_CODE)) {
            const char* literal = cmark_node_get_literal(n);
            text += literal != nullptr ? literal : "";
        }
    }
    cmark_iter_free(iter);
    return text;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Points links to the given Markdown files ("tessary.md#saving") at their
// pages ("contents.html#saving").
void retarget_links(cmark_node* root, const std::map<std::string, std::string>& page_of_source) {
    cmark_iter* iter = cmark_iter_new(root);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* n = cmark_iter_get_node(iter);
        if (event != CMARK_EVENT_ENTER || cmark_node_get_type(n) != CMARK_NODE_LINK) {
            continue;
        }
        const char* url = cmark_node_get_url(n);
        if (url == nullptr || std::string(url).find("://") != std::string::npos) {
            continue;
        }
        std::string target(url);
        std::string fragment;
        const std::size_t hash = target.find('#');
        if (hash != std::string::npos) {
            fragment = target.substr(hash);
            target = target.substr(0, hash);
        }
        auto it = page_of_source.find(base_name(target));
        if (it != page_of_source.end()) {
            cmark_node_set_url(n, (it->second + ".html" + fragment).c_str());
        }
    }
    cmark_iter_free(iter);
}

// Gives the rendered headings, in document order, their ids. The renderer
// writes a heading as "<hN>" and nothing else does (text is escaped and raw
// HTML left out), so the n-th such tag is the n-th heading.
std::string add_heading_ids(const std::string& html, const std::vector<Heading>& headings) {
    std::string out;
    std::size_t at = 0;
    std::size_t next = 0;
    while (next < headings.size()) {
        const std::string tag = "<h" + std::to_string(headings[next].level) + ">";
        const std::size_t found = html.find(tag, at);
        if (found == std::string::npos) {
            break;
        }
        out += html.substr(at, found - at);
        out += "<h" + std::to_string(headings[next].level) + " id=\"" + headings[next].id + "\">";
        at = found + tag.size();
        ++next;
    }
    out += html.substr(at);
    return out;
}

// Gives the rendered bold terms their ids, as add_heading_ids does for the
// headings: the renderer writes "<strong>" for bold text and nothing else.
std::string add_term_ids(const std::string& html, const std::vector<Heading>& terms) {
    std::string out;
    std::size_t at = 0;
    for (const Heading& term : terms) {
        const std::size_t found = html.find("<strong>", at);
        if (found == std::string::npos) {
            break;
        }
        out += html.substr(at, found - at) + "<strong id=\"" + term.id + "\">";
        at = found + 8;
    }
    return out + html.substr(at);
}

// A bold term as the index lists it: without the punctuation that ends a
// phrase ("Select drawings:" is listed as "Select drawings").
std::string term_text(std::string text) {
    while (!text.empty() && (text.back() == ':' || text.back() == ',' || text.back() == ';' ||
                             text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

bool render(Page& page, const std::map<std::string, std::string>& page_of_source,
            std::string& error) {
    std::string markdown;
    if (!read_file(page.source, markdown)) {
        error = page.source + ": cannot be read";
        return false;
    }
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "autolink"}) {
        if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser, ext);
        }
    }
    cmark_parser_feed(parser, markdown.data(), markdown.size());
    cmark_node* root = cmark_parser_finish(parser);
    if (root == nullptr) {
        cmark_parser_free(parser);
        error = page.source + ": cannot be parsed";
        return false;
    }
    retarget_links(root, page_of_source);

    std::set<std::string> used;
    cmark_iter* iter = cmark_iter_new(root);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* n = cmark_iter_get_node(iter);
        if (event == CMARK_EVENT_ENTER && cmark_node_get_type(n) == CMARK_NODE_HEADING) {
            Heading h;
            h.level = cmark_node_get_heading_level(n);
            h.text = plain_text(n);
            h.id = make_id(h.text, used);
            page.headings.push_back(h);
        } else if (event == CMARK_EVENT_ENTER && cmark_node_get_type(n) == CMARK_NODE_STRONG) {
            Heading t;
            t.text = term_text(plain_text(n));
            t.id = make_id("term " + t.text, used);
            page.terms.push_back(t);
        }
    }
    cmark_iter_free(iter);
    for (const Heading& h : page.headings) {
        if (h.level == 1) {
            page.title = h.text;
            break;
        }
    }
    if (page.title.empty()) {
        page.title = label_of(page.topic);
    }

    char* html =
        cmark_render_html(root, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    page.body =
        add_term_ids(add_heading_ids(html != nullptr ? html : "", page.headings), page.terms);
    std::free(html);
    cmark_node_free(root);
    cmark_parser_free(parser);
    return true;
}

const char* const k_style =
    "body{font-family:sans-serif;max-width:52em;margin:1em auto;padding:0 1em;"
    "line-height:1.45;color:#222}"
    "nav{border-bottom:1px solid #ccc;padding-bottom:.5em;margin-bottom:1em}"
    "nav a{margin:0 .4em}nav a:first-child{margin-left:0}"
    "code,pre{background:#f4f4f4}pre{padding:.5em;overflow:auto}"
    "table{border-collapse:collapse}th,td{border:1px solid #bbb;padding:.2em .5em}"
    "ul.toc,ul.index{list-style:none;padding-left:0}ul.toc li.l3{padding-left:1.5em}"
    "span.where{color:#777}";

std::string document(const std::string& program, const std::string& title,
                     const std::vector<std::string>& topics, const std::string& body) {
    // The links are separated by text, not only by the style sheet, so a
    // reader without styles (a text browser, a screen reader) still gets
    // separate words.
    std::string nav = "<nav>";
    for (std::size_t i = 0; i < topics.size(); ++i) {
        if (i > 0) {
            nav += " | ";
        }
        nav += "<a href=\"" + topics[i] + ".html\">" + escape_html(label_of(topics[i])) + "</a>";
    }
    nav += "</nav>\n";
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           escape_html(program + " Help: " + title) + "</title>\n<style>" + k_style +
           "</style>\n</head>\n<body>\n" + nav + body + "</body>\n</html>\n";
}

std::string table_of_contents(const Page& page) {
    std::string toc = "<ul class=\"toc\">\n";
    for (const Heading& h : page.headings) {
        if (h.level == 2 || h.level == 3) {
            toc += "<li class=\"l" + std::to_string(h.level) + "\"><a href=\"#" + h.id + "\">" +
                   escape_html(h.text) + "</a></li>\n";
        }
    }
    return toc + "</ul>\n";
}

std::string index_body(const std::vector<Page>& pages) {
    struct Entry {
        std::string key;
        std::string text;
        std::string href;
        std::string where;
    };
    std::vector<Entry> entries;
    std::set<std::string> listed;
    auto add = [&](const Page& page, const Heading& h) {
        std::string key;
        for (unsigned char c : h.text) {
            key += static_cast<char>(std::tolower(c));
        }
        // A term set in bold several times on a page is listed once, where
        // it first stands.
        if (key.empty() || !listed.insert(key + '\n' + page.topic).second) {
            return;
        }
        entries.push_back({key, h.text, page.topic + ".html#" + h.id, page.title});
    };
    for (const Page& page : pages) {
        for (const Heading& h : page.headings) {
            if (h.level >= 2) {
                add(page, h);
            }
        }
        for (const Heading& t : page.terms) {
            add(page, t);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::string body = "<h1>Index</h1>\n<ul class=\"index\">\n";
    for (const Entry& e : entries) {
        body += "<li><a href=\"" + e.href + "\">" + escape_html(e.text) +
                "</a> <span class=\"where\">(" + escape_html(e.where) + ")</span></li>\n";
    }
    return body + "</ul>\n";
}

bool write_file(const std::string& path, const std::string& text) {
    // Written beside the page and renamed over it, so an interrupted build
    // never leaves half a page for the next one to take as done.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: make_help_pages <program name> <output folder> "
                     "<topic>=<file.md>...\n");
        return 1;
    }
    const std::string program = argv[1];
    const std::string out_dir = argv[2];
    std::vector<Page> pages;
    std::map<std::string, std::string> page_of_source;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size() ||
            arg.substr(0, eq) == "index") {
            std::fprintf(stderr,
                         "make_help_pages: \"%s\" is not <topic>=<file.md> (index is made)\n",
                         arg.c_str());
            return 1;
        }
        Page page;
        page.topic = arg.substr(0, eq);
        page.source = arg.substr(eq + 1);
        page_of_source[base_name(page.source)] = page.topic;
        pages.push_back(page);
    }

    cmark_gfm_core_extensions_ensure_registered();
    std::string error;
    for (Page& page : pages) {
        if (!render(page, page_of_source, error)) {
            std::fprintf(stderr, "make_help_pages: %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<std::string> topics;
    for (const Page& page : pages) {
        topics.push_back(page.topic);
    }
    topics.insert(std::find(topics.begin(), topics.end(), "terms"), "index");
    for (const Page& page : pages) {
        std::string body = page.body;
        if (page.topic == "contents") {
            // The contents page opens with its own table of contents, under
            // the document's title.
            const std::size_t after_title = body.find("</h1>");
            const std::size_t at = after_title == std::string::npos ? 0 : after_title + 5;
            body.insert(at, "\n" + table_of_contents(page));
        }
        const std::string path = out_dir + "/" + page.topic + ".html";
        if (!write_file(path, document(program, page.title, topics, body))) {
            std::fprintf(stderr, "make_help_pages: %s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    const std::string index_path = out_dir + "/index.html";
    if (!write_file(index_path, document(program, "Index", topics, index_body(pages)))) {
        std::fprintf(stderr, "make_help_pages: %s: cannot be written\n", index_path.c_str());
        return 1;
    }
    return 0;
}
