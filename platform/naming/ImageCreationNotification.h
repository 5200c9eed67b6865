#pragma once
// ImageCreationNotification: where an image-creation service hands each
// image it makes. The program derives from it (Folvane's browser puts images
// into drawings, Tessary's splice window adds them as sections).
//
// Everything is called on the user-interface thread, from inside the
// service's create_images.

class AlignedImage;
class ImageCreationService;

class ImageCreationNotification {
  public:
    ImageCreationNotification() = default;
    ImageCreationNotification(const ImageCreationNotification&) = delete;
    ImageCreationNotification& operator=(const ImageCreationNotification&) = delete;
    virtual ~ImageCreationNotification();

    // One image was made. *holder is the image, owned by the service; the
    // notification may take it (and then sets *holder to null) or leave it,
    // and the service deletes whatever is left in *holder afterwards. The
    // service's inq_image_name() and inq_color_profile_path() describe this
    // image while the call lasts. Answers whether the service should go on
    // and make another image.
    virtual bool image_created(AlignedImage** holder, ImageCreationService* service) = 0;

    // One image could not be made (a file that cannot be read, a scan that
    // failed, a colour image refused). The user has already been told why;
    // service->inq_error_message() holds the text. Answers whether the
    // service should go on with the next image. The base class answers true.
    virtual bool image_access_failed(ImageCreationService* service);
};
