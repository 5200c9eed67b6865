#pragma once
// Clapper: a clapper-board picture for a scene: a slate with the scene's
// production data from its cover sheet, the length in frames, the scene
// file's name, the user's login name and the date and time.
//
// The board is drawn in board units with the origin at the picture's
// centre and y upward; the picture's height always spans 500 units (-250
// to 250) and its width 500 x width / height units, so a wider picture
// shows more blue around a board of the same size.

class GraphicCanvasPainter_PBC;
class KRVPixmap;
class KRVScene;

class Clapper {
  public:
    // scene is not owned and may be null (the texts are then empty).
    Clapper(KRVScene* scene, int length);

    // A new width x height picture (8-bit red, green, blue, alpha) owned by
    // the caller; null when either size is below 1 or memory is short.
    KRVPixmap* make_clapper(int width, int height);
    // Draws what make_clapper draws into painter, whose units must be board
    // units: the blue ground over the picture's whole area, the board and
    // every text.
    void draw_clapper(GraphicCanvasPainter_PBC* painter, int width, int height);

  private:
    // The slate, its stripes, the logo and the labels.
    void draw_clapper_board(GraphicCanvasPainter_PBC* painter);

    KRVScene* m_scene;
    int m_length;
};
