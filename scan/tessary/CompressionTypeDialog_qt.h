#pragma once
// CompressionTypeDialog: the "Compression Type" question of a save (dialog
// 354 of the interface description): "JPEG" on or off, and the JPEG quality
// (0 to 100, 10 to start; the field is enabled while "JPEG" is on). The
// file was chosen and confirmed already, and the save's own abort panel can
// stop it, so there is only OK: OK, Escape and the close box all go on with
// the values shown (a quality out of range is refused and the question
// stays).

#include <QDialog>

class KRVForm;

class CompressionTypeDialog : public QDialog {
  public:
    enum Control { id_jpeg = 354, id_quality = 1083, id_ok = 1 };

    explicit CompressionTypeDialog(QWidget* parent = nullptr);
    ~CompressionTypeDialog() override;

    KRVForm* inq_form() const { return m_form; }
    bool inq_jpeg() const;
    // The quality typed (the last valid one when the field holds no number).
    double inq_quality() const;

    // Runs the dialog: compression 3 (JPEG) or 0 and the quality shown when
    // it is left. True.
    static bool ask(QWidget* parent, int& compression, float& quality);

    // Leaving checks the quality lies between 0 and 100.
    void accept() override;
    // Escape and the close box leave as OK does.
    void reject() override;

  private:
    KRVForm* m_form;
    double m_quality = 10.0;
};
