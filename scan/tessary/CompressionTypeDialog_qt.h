#pragma once
// CompressionTypeDialog: the "Compression Type" question of a save (dialog
// 354 of the interface description): "JPEG" on or off, and the JPEG quality
// (0 to 100, 10 to start; the field is enabled while "JPEG" is on). OK goes
// on with the values shown; Cancel, Escape and the close box give the save
// up.

#include <QDialog>

class KRVForm;

class CompressionTypeDialog : public QDialog {
  public:
    enum Control { id_jpeg = 354, id_quality = 1083, id_ok = 1, id_cancel = 2 };

    explicit CompressionTypeDialog(QWidget* parent = nullptr);
    ~CompressionTypeDialog() override;

    KRVForm* inq_form() const { return m_form; }
    bool inq_jpeg() const;
    // The quality typed (the last valid one when the field holds no number).
    double inq_quality() const;

    // Runs the dialog: true with compression 3 (JPEG) or 0 and the quality
    // when the user chose OK; false, with both left alone, when the save is
    // to be given up.
    static bool ask(QWidget* parent, int& compression, float& quality);

  public:
    // Leaving with OK checks the quality lies between 0 and 100.
    void accept() override;

  private:
    KRVForm* m_form;
    double m_quality = 10.0;
};
