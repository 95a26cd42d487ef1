inherited frmQVDialog: TfrmQVDialog
  BorderStyle = bsDialog
  Caption = 'frmQVDialog'
  ClientHeight = 240
  ClientWidth = 360
  KeyPreview = True
  Position = poScreenCenter
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnShow = FormShow
end
