#pragma once
// DWNodeColourPrefs: the colours in which the drawing window draws the box
// of each kind of node glyph, plain and selected. The colours are fixed at
// construction; nothing sets, loads or stores them. One process-wide object
// serves every drawing window (inq_dwnode_colour_prefs).

#include "platform/krvlib/KRVColour.h"

class DWNodeColourPrefs {
  public:
    DWNodeColourPrefs();
    DWNodeColourPrefs(const DWNodeColourPrefs& other) = default;
    DWNodeColourPrefs& operator=(const DWNodeColourPrefs& other) = default;
    ~DWNodeColourPrefs();

    KRVColour inq_src_node_colour() const { return m_src; }
    KRVColour inq_src_node_selected_colour() const { return m_src_selected; }
    KRVColour inq_compositor_node_colour() const { return m_compositor; }
    KRVColour inq_compositor_node_selected_colour() const { return m_compositor_selected; }
    KRVColour inq_pigmora_node_colour() const { return m_pigmora; }
    KRVColour inq_pigmora_node_selected_colour() const { return m_pigmora_selected; }
    KRVColour inq_fielding_node_colour() const { return m_fielding; }
    KRVColour inq_fielding_node_selected_colour() const { return m_fielding_selected; }
    KRVColour inq_translate_node_colour() const { return m_translate; }
    KRVColour inq_translate_node_selected_colour() const { return m_translate_selected; }
    KRVColour inq_transform_node_colour() const { return m_transform; }
    KRVColour inq_transform_node_selected_colour() const { return m_transform_selected; }

  private:
    KRVColour m_src;
    KRVColour m_src_selected;
    KRVColour m_compositor;
    KRVColour m_compositor_selected;
    KRVColour m_pigmora;
    KRVColour m_pigmora_selected;
    KRVColour m_fielding;
    KRVColour m_fielding_selected;
    KRVColour m_translate;
    KRVColour m_translate_selected;
    KRVColour m_transform;
    KRVColour m_transform_selected;
};

// The process-wide colours, made on the first call and kept to the end.
DWNodeColourPrefs* inq_dwnode_colour_prefs();
